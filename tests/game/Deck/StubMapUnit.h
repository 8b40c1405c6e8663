#pragma once
#include <string>

#include "Gameplay/Interfaces/IMapUnit.h"

namespace Quorvane::testing {

// A map unit that only knows its id, for code that reads the deck.
class StubMapUnit : public IMapUnit {
 public:
  std::string id;

  UnitHandle Target() const override { return {}; }
  const TransformList& WhoIsTargetingMe() const override { static const TransformList v{}; return v; }
  void SetWhoIsTargetingMe(TransformList /*attackers*/) override {}
  const std::string& Id() const override { return id; }
  void SetId(std::string newId) override { id = std::move(newId); }
  bool IsInCooldown() const override { return {}; }
  void SetIsInCooldown(bool /*on*/) override {}
  const std::string& Name() const override { static const std::string v{}; return v; }
  bool IsStructure() const override { return {}; }
  bool CanAttackToOnlyStructures() const override { return {}; }
  UnitEvent& Placed() override { return placed_; }
  UnitEvent& Hover() override { return hover_; }
  bool CanShowLogs() const override { return {}; }
  void SetCanShowLogs(bool /*on*/) override {}
  bool IsPlayer() const override { return {}; }
  void SetIsPlayer(bool /*isPlayer*/) override {}
  void SetTargetUnit(UnitHandle /*targetUnit*/, bool /*shouldWorkImmediately*/) override {}
  void GetHit(UnitHandle /*attacker*/, float /*damage*/) override {}
  void RaycastToHex() override {}
  void SetActivatedPosition(engine::Vector3 /*position*/) override {}
  void SetGhostPosition(engine::Vector3 /*position*/) override {}
  float Cost() const override { return {}; }
  float XOffset() const override { return {}; }
  float YOffset() const override { return {}; }
  engine::Vector3 Scale() const override { return {}; }
  float LockedXOffset() const override { return {}; }
  float LockedYOffset() const override { return {}; }
  engine::Vector3 LockedScale() const override { return {}; }
  engine::Sprite Thumbnail() const override { return {}; }
  engine::Sprite LockedThumbnail() const override { return {}; }
  engine::Sprite CardFrame() const override { return {}; }
  engine::Sprite InnerBg() const override { return {}; }
  engine::Sprite LevelSprite() const override { return {}; }
  int CurrentLevel() const override { return {}; }
  void SetCurrentLevel(int /*level*/) override {}
  int MaxLevel() const override { return {}; }
  engine::Sprite CardFrameInUI() const override { return {}; }
  engine::Sprite InnerBgInUI() const override { return {}; }
  void SetTeam(bool /*isPlayer*/) override {}
  State CurrentState() const override { return {}; }
  bool HasRaycastTarget() const override { return {}; }
  void SetHasRaycastTarget(bool /*on*/) override {}
  bool HasFoundRaycastTargetInSetTarget() const override { return {}; }
  void SetHasFoundRaycastTargetInSetTarget(bool /*on*/) override {}
  bool IsFoundTargetRightAfterSpawn() const override { return {}; }
  void SetIsFoundTargetRightAfterSpawn(bool /*on*/) override {}
  engine::Task<> SetAvailableForTargetAssignmentAsync() override { co_return; }
  bool ShouldSkipInTargetFindingManager() const override { return {}; }
  void SetShouldSkipInTargetFindingManager(bool /*on*/) override {}

 private:
  UnitEvent placed_;
  UnitEvent hover_;
};

}  // namespace Quorvane::testing
