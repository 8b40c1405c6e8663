#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/game/Targeting/FakeUnit.h"
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"

namespace {

using Quorvane::UnitHandle;

// Rests no time, so every pass searches every attacker.
class RestlessUnit : public Quorvane::testing::FakeUnit {
 public:
  engine::Task<> SetAvailableForTargetAssignmentAsync() override {
    SetShouldSkipInTargetFindingManager(false);
    co_return;
  }
};

// One frame's nearest-enemy search for both sides, with every attacker due.
void BM_TargetFindingPass(benchmark::State& state) {
  engine::testing::Harness h;
  auto& finder = h.world().CreateObject("Finder").AddComponent<Quorvane::TargetFindingManager>();
  const int perSide = static_cast<int>(state.range(0));
  std::vector<UnitHandle> player, ai;
  for (int i = 0; i < perSide * 2; ++i) {
    engine::Object& o = h.world().CreateObject("Unit");
    o.transform().setPosition({static_cast<float>(i % 7), 1.05f, static_cast<float>(i)});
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
BENCHMARK(BM_TargetFindingPass)->Arg(8)->Arg(32)->Arg(96);

}  // namespace
