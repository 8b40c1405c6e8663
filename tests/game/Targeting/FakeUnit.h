#pragma once
#include <string>
#include <vector>

#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/async/waits.h"

namespace Quorvane::testing {

// A map unit that records what target finding does to it; its cool-off is a plain wait.
class FakeUnit : public IMapUnit {
 public:
  std::string id = "Fake";
  bool isPlayer = true;
  bool isStructure = false;
  bool onlyStructures = false;
  bool logs = false;
  // What a ray target resolves to: true makes the unit keep it without a search.
  bool rayResolvesToSpot = false;
  float coolOff = 0.25f;
  State state = State::Idle;
  UnitHandle target;
  std::vector<UnitHandle> targetCalls;
  std::vector<bool> immediateCalls;
  std::vector<float> hits;
  TransformList who;

  bool hasRaycastTarget = false;
  bool hasFoundRaycastTargetInSetTarget = false;
  bool isFoundTargetRightAfterSpawn = false;
  bool shouldSkip = false;

  UnitHandle Target() const override { return target; }
  const TransformList& WhoIsTargetingMe() const override { return who; }
  void SetWhoIsTargetingMe(TransformList attackers) override { who = std::move(attackers); }
  const std::string& Id() const override { return id; }
  void SetId(std::string v) override { id = std::move(v); }
  bool IsInCooldown() const override { return false; }
  void SetIsInCooldown(bool) override {}
  const std::string& Name() const override { return id; }
  bool IsStructure() const override { return isStructure; }
  bool CanAttackToOnlyStructures() const override { return onlyStructures; }
  UnitEvent& Placed() override { return placed_; }
  UnitEvent& Hover() override { return hover_; }
  bool CanShowLogs() const override { return logs; }
  void SetCanShowLogs(bool on) override { logs = on; }
  bool IsPlayer() const override { return isPlayer; }
  void SetIsPlayer(bool v) override { isPlayer = v; }
  void SetTargetUnit(UnitHandle t, bool immediately) override {
    target = t;
    targetCalls.push_back(t);
    immediateCalls.push_back(immediately);
    isFoundTargetRightAfterSpawn = true;
    if (immediately) hasFoundRaycastTargetInSetTarget = rayResolvesToSpot;
  }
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
  int CurrentLevel() const override { return 0; }
  void SetCurrentLevel(int) override {}
  int MaxLevel() const override { return 0; }
  engine::Sprite CardFrameInUI() const override { return {}; }
  engine::Sprite InnerBgInUI() const override { return {}; }
  void SetTeam(bool v) override { isPlayer = v; }
  State CurrentState() const override { return state; }
  bool HasRaycastTarget() const override { return hasRaycastTarget; }
  void SetHasRaycastTarget(bool on) override { hasRaycastTarget = on; }
  bool HasFoundRaycastTargetInSetTarget() const override { return hasFoundRaycastTargetInSetTarget; }
  void SetHasFoundRaycastTargetInSetTarget(bool on) override { hasFoundRaycastTargetInSetTarget = on; }
  bool IsFoundTargetRightAfterSpawn() const override { return isFoundTargetRightAfterSpawn; }
  void SetIsFoundTargetRightAfterSpawn(bool on) override { isFoundTargetRightAfterSpawn = on; }
  engine::Task<> SetAvailableForTargetAssignmentAsync() override {
    co_await engine::Delay(coolOff);
    shouldSkip = false;
  }
  bool ShouldSkipInTargetFindingManager() const override { return shouldSkip; }
  void SetShouldSkipInTargetFindingManager(bool on) override { shouldSkip = on; }

 private:
  UnitEvent placed_;
  UnitEvent hover_;
};

}  // namespace Quorvane::testing
