#pragma once
#include <string>
#include <utility>

#include "Gameplay/Interfaces/IMapUnit.h"

namespace Quorvane {

// The accessors of IMapUnit that only read or write a stored field, kept once for every kind of
// unit. Base is IMapUnit or one of its sub-interfaces; a kind still overrides any of these whose
// body does more than touch the field.
template <class Base>
class MapUnitFields : public Base {
 public:
  // Designer data.
  std::string _id;
  bool _canShowLogs = false;
  UnitEvent _placed;
  UnitEvent _hover;

  const TransformList& WhoIsTargetingMe() const override { return _whoIsTargetingMe; }
  void SetWhoIsTargetingMe(TransformList attackers) override { _whoIsTargetingMe = std::move(attackers); }
  const std::string& Id() const override { return _id; }
  void SetId(std::string id) override { _id = std::move(id); }
  bool IsInCooldown() const override { return _isInCooldown; }
  void SetIsInCooldown(bool on) override { _isInCooldown = on; }
  UnitEvent& Placed() override { return _placed; }
  UnitEvent& Hover() override { return _hover; }
  bool CanShowLogs() const override { return _canShowLogs; }
  void SetCanShowLogs(bool on) override { _canShowLogs = on; }
  bool IsPlayer() const override { return _isPlayer; }
  void SetIsPlayer(bool isPlayer) override { _isPlayer = isPlayer; }
  int CurrentLevel() const override { return _currentLevel; }
  void SetCurrentLevel(int level) override { _currentLevel = level; }
  bool HasRaycastTarget() const override { return _hasRaycastTarget; }
  void SetHasRaycastTarget(bool on) override { _hasRaycastTarget = on; }
  bool HasFoundRaycastTargetInSetTarget() const override { return _hasFoundRaycastTargetInSetTarget; }
  void SetHasFoundRaycastTargetInSetTarget(bool on) override { _hasFoundRaycastTargetInSetTarget = on; }
  bool IsFoundTargetRightAfterSpawn() const override { return _isFoundTargetRightAfterSpawn; }
  void SetIsFoundTargetRightAfterSpawn(bool on) override { _isFoundTargetRightAfterSpawn = on; }
  bool ShouldSkipInTargetFindingManager() const override { return _shouldSkipInTargetFindingManager; }
  void SetShouldSkipInTargetFindingManager(bool on) override { _shouldSkipInTargetFindingManager = on; }

 protected:
  TransformList _whoIsTargetingMe;
  int _currentLevel = 0;
  bool _isInCooldown = false;
  bool _isPlayer = false;
  bool _hasRaycastTarget = false;
  bool _hasFoundRaycastTargetInSetTarget = false;
  bool _isFoundTargetRightAfterSpawn = false;
  bool _shouldSkipInTargetFindingManager = false;
};

}  // namespace Quorvane
