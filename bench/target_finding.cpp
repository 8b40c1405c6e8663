#include <benchmark/benchmark.h>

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
// place(i); attackers and targets alternate.
template <class Place>
void RunPasses(benchmark::State& state, Place place) {
  engine::testing::Harness h;
  auto& finder = h.world().CreateObject("Finder").AddComponent<Quorvane::TargetFindingManager>();
  const int perSide = static_cast<int>(state.range(0));
  std::vector<UnitHandle> player, ai;
  for (int i = 0; i < perSide * 2; ++i) {
    engine::Object& o = h.world().CreateObject("Unit");
    o.transform().setPosition(place(i));
    auto& unit = o.AddComponent<RestlessUnit>();
    unit.SetIsPlayer(i % 2 == 0);
    unit.SetIsFoundTargetRightAfterSpawn(true);
    (unit.IsPlayer() ? player : ai).emplace_back(&unit);
  }
  for (auto _ : state) {
    finder.ProcessTargetFinding(player, ai, engine::Vector3::Forward(), engine::LayerMask::All());
    finder.ProcessTargetFinding(ai, player, engine::Vector3::Back(), engine::LayerMask::All());
  }
  state.SetItemsProcessed(state.iterations() * perSide * 2);
}

// A column listed from one end to the other: each attacker re-aims at every target between it and the
// end the list starts from, so the hand-overs themselves grow with the square of the count.
void BM_TargetFindingPass(benchmark::State& state) {
  RunPasses(state, [](int i) { return engine::Vector3{static_cast<float>(i % 7), 1.05f, static_cast<float>(i)}; });
}
BENCHMARK(BM_TargetFindingPass)->Arg(8)->Arg(32)->Arg(96);

// A battle's spread: units scattered over the largest map (54 x 86) in the order they were placed,
// 100 and 1,000 a side.
void BM_TargetFindingBattle(benchmark::State& state) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> x(-27, 27), z(-43, 43);
  RunPasses(state, [&](int) { return engine::Vector3{x(rng), 1.05f, z(rng)}; });
}
BENCHMARK(BM_TargetFindingBattle)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
