#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "../tests/game/Targeting/FakeUnit.h"
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"

namespace {

using Quorvane::UnitHandle;

// Rests no time, so every pass searches every attacker, unless the bench ends its cool-offs itself;
// keeps only its latest target, as a unit does.
class RestlessUnit : public Quorvane::testing::FakeUnit {
 public:
  bool restsUntilWoken = false;
  void SetTargetUnit(UnitHandle t, bool) override {
    target = t;
    _isFoundTargetRightAfterSpawn = true;
  }
  engine::Task<> SetAvailableForTargetAssignmentAsync() override {
    if (!restsUntilWoken) SetShouldSkipInTargetFindingManager(false);
    co_return;
  }
};

// Units placed by place(i), attackers and targets alternating, and the finder that searches them.
class Crowd {
 public:
  template <class Place>
  Crowd(int perSide, Place place) {
    _finder = &_h.world().CreateObject("Finder").AddComponent<Quorvane::TargetFindingManager>();
    for (int i = 0; i < perSide * 2; ++i) {
      engine::Object& o = _h.world().CreateObject("Unit");
      o.transform().setPosition(place(i));
      auto& unit = o.AddComponent<RestlessUnit>();
      unit.SetIsPlayer(i % 2 == 0);
      unit.SetIsFoundTargetRightAfterSpawn(true);
      (unit.IsPlayer() ? _player : _ai).emplace_back(&unit);
      _units.push_back(&unit);
      _transforms.push_back(&o.transform());
    }
  }

  // One frame's nearest-enemy search for both sides, with every attacker due, in seconds. Before it,
  // untimed, walk(i, position) gives unit i its next place, as units walk between one search and the next.
  template <class Walk>
  double Pass(Walk walk) {
    for (size_t i = 0; i < _transforms.size(); ++i) {
      _transforms[i]->setPosition(walk(i, _transforms[i]->position()));
      benchmark::DoNotOptimize(_transforms[i]->position());  // read once, as the frame's physics does
    }
    const auto start = std::chrono::steady_clock::now();
    _finder->ProcessTargetFinding(_player, _ai, engine::Vector3::Forward(), engine::LayerMask::All());
    _finder->ProcessTargetFinding(_ai, _player, engine::Vector3::Back(), engine::LayerMask::All());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // From now on unit i rests after a search until Wake(i, ...) ends its cool-off.
  void Wake(size_t i, bool awake) {
    _units[i]->restsUntilWoken = true;
    _units[i]->SetShouldSkipInTargetFindingManager(!awake);
  }
  size_t Count() const { return _units.size(); }

 private:
  engine::testing::Harness _h;
  Quorvane::TargetFindingManager* _finder = nullptr;
  std::vector<UnitHandle> _player, _ai;
  std::vector<RestlessUnit*> _units;
  std::vector<engine::Transform*> _transforms;
};

// A column listed from one end to the other: each attacker re-aims at every target between it and the
// end the list starts from, so the hand-overs themselves grow with the square of the count.
void BM_TargetFindingPass(benchmark::State& state) {
  const int perSide = static_cast<int>(state.range(0));
  Crowd crowd(perSide, [](int i) { return engine::Vector3{static_cast<float>(i % 7), 1.05f, static_cast<float>(i)}; });
  for (auto _ : state) state.SetIterationTime(crowd.Pass([](size_t, engine::Vector3 at) { return at; }));
  state.SetItemsProcessed(state.iterations() * perSide * 2);
}
BENCHMARK(BM_TargetFindingPass)->Arg(8)->Arg(32)->Arg(96)->UseManualTime();

// A battle's spread: units scattered over the largest map (54 x 86) in the order they were placed,
// each walking its own way half a metre a pass (a walker's pace over one cool-off) and turning back
// at the map's edges. Passes that repeat exactly would let the processor learn the small battle's
// branches by heart, which no battle allows.
class Scatter {
 public:
  engine::Vector3 Place(int) {
    const float a = _turn(_turns);
    _step.push_back({0.5f * std::cos(a), 0, 0.5f * std::sin(a)});
    return engine::Vector3{_x(_rng), 1.05f, _z(_rng)};
  }
  engine::Vector3 Walk(size_t i, engine::Vector3 at) {
    const engine::Vector3 next = at + _step[i];
    if (std::abs(next.x) > 27) _step[i].x = -_step[i].x;
    if (std::abs(next.z) > 43) _step[i].z = -_step[i].z;
    return at + _step[i];
  }

 private:
  std::mt19937 _rng{1234}, _turns{5678};
  std::uniform_real_distribution<float> _x{-27, 27}, _z{-43, 43}, _turn{0, 6.2831853f};
  std::vector<engine::Vector3> _step;
};

// A scattered crowd of perSide a side, set up alike at every size.
struct Battle {
  Scatter scatter;
  Crowd crowd;
  explicit Battle(int perSide) : crowd(perSide, [this](int i) { return scatter.Place(i); }) {}
  double Pass() {
    return crowd.Pass([this](size_t i, engine::Vector3 at) { return scatter.Walk(i, at); });
  }
  // As in a battle, where a cool-off lasts about sixteen frames: each pass a sixteenth of the units
  // comes out of it, and the pass puts the ones it searched back on it.
  double GamePass(size_t pass) {
    for (size_t i = 0; i < crowd.Count(); ++i)
      if (pass == 0 || (i + pass) % 16 == 0) crowd.Wake(i, (i + pass) % 16 == 0);
    return Pass();
  }
};

// 100 and 1,000 a side.
void BM_TargetFindingBattle(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  for (auto _ : state) state.SetIterationTime(battle.Pass());
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_TargetFindingBattle)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseManualTime();

// 300 and 1,000 a side, a sixteenth of them due each pass.
void BM_TargetFindingGameFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  size_t pass = 0;
  for (auto _ : state) state.SetIterationTime(battle.GamePass(pass++));
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_TargetFindingGameFrame)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Both battles in one run, ten passes of 100 a side to one of 1,000, so that both see the same
// moods of a shared machine: the medians of their passes and the ratio of the two.
void BM_TargetFindingBattleRatio(benchmark::State& state) {
  Battle small(100), large(1000);
  std::vector<double> smallPasses, largePasses;
  for (auto _ : state) {
    double time = 0;
    for (int i = 0; i < 10; ++i) {
      smallPasses.push_back(small.Pass());
      time += smallPasses.back();
    }
    largePasses.push_back(large.Pass());
    state.SetIterationTime(time + largePasses.back());
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double smallMedian = median(smallPasses), largeMedian = median(largePasses);
  state.counters["small_us"] = smallMedian * 1e6;
  state.counters["large_us"] = largeMedian * 1e6;
  state.counters["ratio"] = largeMedian / smallMedian;
}
BENCHMARK(BM_TargetFindingBattleRatio)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
