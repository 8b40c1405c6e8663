#pragma once
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_event.h"
#include "Gameplay/Interfaces/State.h"

namespace Quorvane {

class IMapUnit;
class IStructureUnit;

// Argument-free listener list for the Placed and Hover events.
using UnitEvent = engine::UiEvent<>;
// Lists of transforms are held as object handles: a destroyed point or attacker reads as null.
using TransformList = std::vector<engine::Handle<engine::Object>>;
using UnitHandle = engine::Handle<IMapUnit>;

// Everything that stands on the map and can be shown on a card. A component, so units are always
// referred to through generation-checked handles (engine::Handle<IMapUnit>).
class IMapUnit : public engine::Component {
 public:
  // Targeting.
  virtual UnitHandle Target() const = 0;
  virtual const TransformList& WhoIsTargetingMe() const = 0;
  virtual void SetWhoIsTargetingMe(TransformList attackers) = 0;

  // Identity.
  virtual const std::string& Id() const = 0;
  virtual void SetId(std::string id) = 0;
  virtual bool IsInCooldown() const = 0;
  virtual void SetIsInCooldown(bool on) = 0;
  virtual const std::string& Name() const = 0;
  virtual bool IsStructure() const = 0;
  // The unit as a building, or null: what dynamic_cast would give, without its search of the
  // class tree (it is asked many times a frame).
  virtual IStructureUnit* AsStructureUnit() { return nullptr; }
  virtual bool CanAttackToOnlyStructures() const = 0;

  // Raised once placed, and when given to the player's side.
  virtual UnitEvent& Placed() = 0;
  virtual UnitEvent& Hover() = 0;

  virtual bool CanShowLogs() const = 0;
  virtual void SetCanShowLogs(bool on) = 0;
  virtual bool IsPlayer() const = 0;
  virtual void SetIsPlayer(bool isPlayer) = 0;

  // The unit's own transform. Derived classes name the type as engine::Transform, since this
  // member hides it.
  engine::Transform& Transform() const { return transform(); }

  // Combat and placement.
  virtual void SetTargetUnit(UnitHandle targetUnit, bool shouldWorkImmediately) = 0;
  virtual void GetHit(UnitHandle attacker, float damage) = 0;
  virtual void RaycastToHex() = 0;
  virtual void SetActivatedPosition(engine::Vector3 position) = 0;
  virtual void SetGhostPosition(engine::Vector3 position) = 0;

  // Card art and price.
  virtual float Cost() const = 0;
  virtual float XOffset() const = 0;
  virtual float YOffset() const = 0;
  virtual engine::Vector3 Scale() const = 0;
  virtual float LockedXOffset() const = 0;
  virtual float LockedYOffset() const = 0;
  virtual engine::Vector3 LockedScale() const = 0;
  virtual engine::Sprite Thumbnail() const = 0;
  virtual engine::Sprite LockedThumbnail() const = 0;
  virtual engine::Sprite CardFrame() const = 0;
  virtual engine::Sprite InnerBg() const = 0;
  virtual engine::Sprite LevelSprite() const = 0;

  // 0-based level into the props' per-level arrays.
  virtual int CurrentLevel() const = 0;
  virtual void SetCurrentLevel(int level) = 0;
  virtual int MaxLevel() const = 0;
  virtual engine::Sprite CardFrameInUI() const = 0;
  virtual engine::Sprite InnerBgInUI() const = 0;

  virtual void SetTeam(bool isPlayer) = 0;
  virtual State CurrentState() const = 0;

  // Target-finding flags.
  virtual bool HasRaycastTarget() const = 0;
  virtual void SetHasRaycastTarget(bool on) = 0;
  virtual bool HasFoundRaycastTargetInSetTarget() const = 0;
  virtual void SetHasFoundRaycastTargetInSetTarget(bool on) = 0;
  virtual bool IsFoundTargetRightAfterSpawn() const = 0;
  virtual void SetIsFoundTargetRightAfterSpawn(bool on) = 0;
  // Clears ShouldSkipInTargetFindingManager after the kind's cool-off; tied to the unit's life.
  virtual engine::Task<> SetAvailableForTargetAssignmentAsync() = 0;
  virtual bool ShouldSkipInTargetFindingManager() const = 0;
  virtual void SetShouldSkipInTargetFindingManager(bool on) = 0;
};

}  // namespace Quorvane
