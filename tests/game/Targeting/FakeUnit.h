/*
 * Stands in for a real unit in the target finding tests. Each call to SetTargetUnit is logged, the
 * flags the search reads afterwards are set, and then the test's own callback runs. The remaining
 * overrides return fixed values or do nothing, so only what a test sets on the unit affects the
 * search.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Gameplay/Interfaces/MapUnitFields.h"
#include "engine/async/waits.h"

namespace Quorvane::testing {

// A map unit that records what target finding does to it; its cool-off is a plain wait.
class FakeUnit : public MapUnitFields<IMapUnit> {
 public:
  FakeUnit() {
    _id = "Fake";
    _isPlayer = true;
  }

  bool isStructure = false;
  bool onlyStructures = false;
  // What a ray target resolves to: true makes the unit keep it without a search.
  bool rayResolvesToSpot = false;
  // In seconds; the unit stays out of the search until this has passed.
  float coolOff = 0.25f;
  State state = State::Idle;
  UnitHandle target;
  // Filled together with immediateCalls, so the same index in both belongs to one call.
  std::vector<UnitHandle> targetCalls;
  std::vector<bool> immediateCalls;
  std::vector<float> hits;
  // Runs after each hand-over, as a unit's own reaction would.
  std::function<void()> onTargetSet;

  UnitHandle Target() const override { return target; }
  bool IsInCooldown() const override { return false; }
  void SetIsInCooldown(bool) override {}
  const std::string& Name() const override { return _id; }
  bool IsStructure() const override { return isStructure; }
  bool CanAttackToOnlyStructures() const override { return onlyStructures; }
  void SetTargetUnit(UnitHandle t, bool immediately) override {
    target = t;
    targetCalls.push_back(t);
    immediateCalls.push_back(immediately);
    _isFoundTargetRightAfterSpawn = true;
    // Written only for an immediate hand-over; otherwise the earlier value stays.
    if (immediately) _hasFoundRaycastTargetInSetTarget = rayResolvesToSpot;
    // Called last, so the callback sees the new target and flags already in place.
    if (onTargetSet) onTargetSet();
  }
  // Only recorded: there is no health, so a hit never kills.
  void GetHit(UnitHandle, float damage) override { hits.push_back(damage); }
  void RaycastToHex() override {}
  void SetActivatedPosition(engine::Vector3) override {}
  void SetGhostPosition(engine::Vector3) override {}
  float Cost() const override { return 0; }
  float XOffset() const override { return 0; }
  float YOffset() const override { return 0; }
  engine::Vector3 Scale() const override { return {}; }
  float LockedXOffset() const override { return 0; }
  float LockedYOffset() const override { return 0; }
  engine::Vector3 LockedScale() const override { return {}; }
  engine::Sprite Thumbnail() const override { return {}; }
  engine::Sprite LockedThumbnail() const override { return {}; }
  engine::Sprite CardFrame() const override { return {}; }
  engine::Sprite InnerBg() const override { return {}; }
  engine::Sprite LevelSprite() const override { return {}; }
  int MaxLevel() const override { return 0; }
  engine::Sprite CardFrameInUI() const override { return {}; }
  engine::Sprite InnerBgInUI() const override { return {}; }
  void SetTeam(bool v) override { _isPlayer = v; }
  State CurrentState() const override { return state; }
  engine::Task<> SetAvailableForTargetAssignmentAsync() override {
    // The task uses the unit again after the wait, so the unit must outlive it.
    co_await engine::Delay(coolOff);
    _shouldSkipInTargetFindingManager = false;
  }
};

}  // namespace Quorvane::testing
