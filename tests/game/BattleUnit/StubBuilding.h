#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "Gameplay/Interfaces/IStructureUnit.h"
#include "Gameplay/Interfaces/MapUnitFields.h"

namespace Quorvane::testing {

// A map unit whose state and side a test sets, and which records the hits it takes. As a building
// it has attack spots and a tile. Its id is its name; its cool-down, log and target-finding
// answers stay fixed whatever is set.
template <class Base>
class StubUnitOf : public MapUnitFields<Base> {
 public:
  // Changes only when a test writes it. Taking hits never moves it to Dead, so a test that needs a
  // dead unit has to set that itself.
  State state = State::Idle;
  // Holds one damage value per hit, in the order received; the attacker is not kept.
  std::vector<float> hits;
  std::string name = "Stub";

  UnitHandle Target() const override { return {}; }
  // Returns a reference to the same string as Name, so changing `name` changes both, and the
  // reference is valid only while the stub lives.
  const std::string& Id() const override { return name; }
  void SetId(std::string) override {}
  bool IsInCooldown() const override { return false; }
  void SetIsInCooldown(bool) override {}
  const std::string& Name() const override { return name; }
  // Decided at compile time from the base: a type counts as a base of itself here, so the answer
  // is true for IStructureUnit and false for IMapUnit.
  bool IsStructure() const override { return std::is_base_of_v<IStructureUnit, Base>; }
  bool CanAttackToOnlyStructures() const override { return false; }
  bool CanShowLogs() const override { return false; }
  void SetCanShowLogs(bool) override {}
  void SetTargetUnit(UnitHandle, bool) override {}
  void GetHit(UnitHandle, float damage) override { hits.push_back(damage); }
  void RaycastToHex() override {}
  void SetActivatedPosition(engine::Vector3) override {}
  void SetGhostPosition(engine::Vector3) override {}
  float Cost() const override { return 0; }
  float XOffset() const override { return 0; }
  float YOffset() const override { return 0; }
  engine::Vector3 Scale() const override { return engine::Vector3::One(); }
  float LockedXOffset() const override { return 0; }
  float LockedYOffset() const override { return 0; }
  engine::Vector3 LockedScale() const override { return engine::Vector3::One(); }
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
  // The explicit `this->` is required, because the field lives in a base that depends on the
  // template parameter and would not be found by its plain name.
  void SetTeam(bool p) override { this->_isPlayer = p; }
  State CurrentState() const override { return state; }
  bool HasRaycastTarget() const override { return false; }
  void SetHasRaycastTarget(bool) override {}
  bool HasFoundRaycastTargetInSetTarget() const override { return false; }
  void SetHasFoundRaycastTargetInSetTarget(bool) override {}
  bool IsFoundTargetRightAfterSpawn() const override { return false; }
  void SetIsFoundTargetRightAfterSpawn(bool) override {}
  // The co_return is what makes this a coroutine. With an empty body the function would end
  // without returning the task it promises.
  engine::Task<> SetAvailableForTargetAssignmentAsync() override { co_return; }
  bool ShouldSkipInTargetFindingManager() const override { return false; }
  void SetShouldSkipInTargetFindingManager(bool) override {}
};

using StubUnit = StubUnitOf<IMapUnit>;

class StubBuilding : public StubUnitOf<IStructureUnit> {
 public:
  TransformList points;
  // Empty until a test assigns it, so PlacedHexNode reports no tile by default.
  engine::Handle<HexNodeBehaviour> tile;

  const TransformList& Points() const override { return points; }
  // Unlike the ignored setters of the base, this one stores its list, and Points hands it back by
  // reference.
  void SetPoints(TransformList p) override { points = std::move(p); }
  engine::Handle<HexNodeBehaviour> PlacedHexNode() const override { return tile; }
};

}  // namespace Quorvane::testing
