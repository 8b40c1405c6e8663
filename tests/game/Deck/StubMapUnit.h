/*
 * Gives tests a map unit that can be created without art, stats or targets. Getters return
 * value-initialised results (false, 0, an empty handle or sprite) and the other setters drop their
 * arguments, so the id is the one piece of state a test can change and read back.
 */
#pragma once
#include <string>

#include "Gameplay/Interfaces/MapUnitFields.h"

namespace Quorvane::testing {

// A map unit that only knows its id, for code that reads the deck. Its level stays 0 whatever is set.
class StubMapUnit : public MapUnitFields<IMapUnit> {
 public:
  // Public so that a test can assign it right after AddComponent; SetId writes the same string.
  std::string id;

  UnitHandle Target() const override { return {}; }
  const std::string& Id() const override { return id; }
  void SetId(std::string newId) override { id = std::move(newId); }
  // The return type is a reference, so the empty name lives in a static; a temporary would be gone
  // before the caller could read it.
  const std::string& Name() const override { static const std::string v{}; return v; }
  bool IsStructure() const override { return {}; }
  bool CanAttackToOnlyStructures() const override { return {}; }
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
  // The co_return makes the body a coroutine, so the caller gets a real task that finishes without
  // doing any work.
  engine::Task<> SetAvailableForTargetAssignmentAsync() override { co_return; }
};

}  // namespace Quorvane::testing
