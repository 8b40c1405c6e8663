#include <benchmark/benchmark.h>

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

// Rests no time, so every pass searches every attacker; keeps only its latest target, as a unit does.
class RestlessUnit : public Quorvane::testing::FakeUnit {
 public:
  void SetTargetUnit(UnitHandle t, bool) override {
    target = t;
    _isFoundTargetRightAfterSpawn = true;
  }
  engine::Task<> SetAvailableForTargetAssignmentAsync() override {
    SetShouldSkipInTargetFindingManager(false);
    co_return;
  }
};

// One frame's nearest-enemy search for both sides, with every attacker due, over units placed by
// place(i); attackers and targets alternate. Before each pass, untimed, walk(i, position) gives
// unit i its next place, as units walk between one search and the next.
template <class Place, class Walk>
void RunPasses(benchmark::State& state, Place place, Walk walk) {
  engine::testing::Harness h;
  auto& finder = h.world().CreateObject("Finder").AddComponent<Quorvane::TargetFindingManager>();
  const int perSide = static_cast<int>(state.range(0));
  std::vector<UnitHandle> player, ai;
  std::vector<engine::Transform*> transforms;
  for (int i = 0; i < perSide * 2; ++i) {
    engine::Object& o = h.world().CreateObject("Unit");
    o.transform().setPosition(place(i));
    auto& unit = o.AddComponent<RestlessUnit>();
    unit.SetIsPlayer(i % 2 == 0);
    unit.SetIsFoundTargetRightAfterSpawn(true);
    (unit.IsPlayer() ? player : ai).emplace_back(&unit);
    transforms.push_back(&o.transform());
  }
  for (auto _ : state) {
    for (size_t i = 0; i < transforms.size(); ++i) {
      transforms[i]->setPosition(walk(i, transforms[i]->position()));
      benchmark::DoNotOptimize(transforms[i]->position());  // read once, as the frame's physics does
    }
    const auto start = std::chrono::steady_clock::now();
    finder.ProcessTargetFinding(player, ai, engine::Vector3::Forward(), engine::LayerMask::All());
    finder.ProcessTargetFinding(ai, player, engine::Vector3::Back(), engine::LayerMask::All());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * perSide * 2);
}

// A column listed from one end to the other: each attacker re-aims at every target between it and the
// end the list starts from, so the hand-overs themselves grow with the square of the count.
void BM_TargetFindingPass(benchmark::State& state) {
  RunPasses(
      state, [](int i) { return engine::Vector3{static_cast<float>(i % 7), 1.05f, static_cast<float>(i)}; },
      [](size_t, engine::Vector3 at) { return at; });
}
BENCHMARK(BM_TargetFindingPass)->Arg(8)->Arg(32)->Arg(96)->UseManualTime();

// A battle's spread: units scattered over the largest map (54 x 86) in the order they were placed,
// 100 and 1,000 a side, each walking its own way half a metre a pass (a walker's pace over one
// cool-off) and turning back at the map's edges. Passes that repeat exactly would let the processor
// learn the small battle's branches by heart, which no battle allows.
void BM_TargetFindingBattle(benchmark::State& state) {
  std::mt19937 rng(1234), turns(5678);
  std::uniform_real_distribution<float> x(-27, 27), z(-43, 43), turn(0, 6.2831853f);
  std::vector<engine::Vector3> step;
  RunPasses(
      state,
      [&](int) {
        const float a = turn(turns);
        step.push_back({0.5f * std::cos(a), 0, 0.5f * std::sin(a)});
        return engine::Vector3{x(rng), 1.05f, z(rng)};
      },
      [&](size_t i, engine::Vector3 at) {
        const engine::Vector3 next = at + step[i];
        if (std::abs(next.x) > 27) step[i].x = -step[i].x;
        if (std::abs(next.z) > 43) step[i].z = -step[i].z;
        return at + step[i];
      });
}
BENCHMARK(BM_TargetFindingBattle)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
