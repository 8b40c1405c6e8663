// BattleUnit: choosing how to approach a target, the attack run, damage taken and retaliation.
#include <limits>

#include "Core/AudioManager.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/Units/Animations/BattleUnitAnimationController.h"
#include "Gameplay/Units/BattleUnit.h"
#include "engine/async/waits.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/pathfinding.h"

namespace Quorvane {

namespace {

// Measured on the ground plane, so height never puts a destination out of reach: from (0, 0, 0) to
// (3, 5, 4) the result is 5.
float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
  return engine::Vector2::Distance({a.x, a.z}, {b.x, b.z});
}

bool Gone(State s) { return s == State::Dead || s == State::InPool; }

}  // namespace

// ---- targets ----

void BattleUnit::SetTargetUnit(UnitHandle targetUnit, bool /*shouldWorkImmediately*/) {
  // After the match nothing sets a unit walking again.
  if (_isGameEnded || (_currentState != State::Idle && _currentState != State::Follow)) return;
  IMapUnit* target = targetUnit.Get();
  if (!target) {
    LogVerbose("{0} is setting Target Unit(null).");
    return;
  }
  LogVerbose("{0} is setting Target Unit{1}.", target->gameObject().name());
  _isFoundTargetRightAfterSpawn = true;
  // Forgets the building of an earlier wall target. Only SetTargetAsWall fills it again, and while
  // it is empty DoesAttackingWallExists answers false.
  _targetWallsStructure.Reset();

  IStructureUnit* building = target->AsStructureUnit();
  // A unit is both target and destination, so the agent keeps following it as it moves.
  if (!building) {
    SetTargetImpl(&target->gameObject(), false, nullptr);
    return;
  }
  // A ranged unit skips the path checks and goes straight for the building, unless it is already
  // marked as going for a wall.
  if (_battleUnitProps.IsRanged && !_isGoingToAttackWall) {
    SetTargetAsStructureUnit(*building);
    return;
  }

  engine::NavAgent* agent = Own(_followerAgent);
  Quorvane::HexGraph* graph = _hexGraph.Get();
  engine::Pathfinding& nav = graph ? graph->PathFinder() : world().Service<engine::Pathfinding>();
  engine::Vector3 from = agent ? agent->position() : transform().position();
  // Both ends are looked up on this side's own graph. If either has no node there, the building
  // cannot be reached on foot and a wall becomes the target.
  engine::NavNode a = nav.GetNearest(from, _currentGraph);
  engine::NavNode b = nav.GetNearest(building->transform().position(), _currentGraph);
  if (!a || !b) {
    SetTargetAsWall(*building);
    return;
  }
  // The distance test below needs a finished path. While one is pending, target, destination and
  // state stay as they are, and clearing the skip flag leaves the unit open to a later assignment.
  if (agent && agent->pathPending()) {
    LogVerbose("{0} is skipped target finding because path is still pending");
    _shouldSkipInTargetFindingManager = false;
    _targetFindingCts = engine::CancellationSource{};
    return;
  }
  // This is the length left on the path the agent has now. At 7.5 or less, with a possible path,
  // the building itself is attacked; at 8 a wall is chosen. Without an agent it counts as 0, so
  // only the path check decides.
  float remaining = agent ? agent->remainingDistance() : 0;
  const std::string& buildingName = building->gameObject().name();
  if (nav.IsPathPossible(a, b) && remaining <= kMaxPathToBuilding) {
    LogVerbose("{0} found a possible path between {1}", buildingName);
    SetTargetAsStructureUnit(*building);
  } else {
    LogVerbose("{0} did not find a possible path between {1}, now it will check for wall target", buildingName);
    SetTargetAsWall(*building);
  }
}

// Splits target from destination: the unit faces and attacks the building but walks to its nearest
// attack spot. When no spot is left, the destination is deliberately null rather than the building
// itself.
void BattleUnit::SetTargetAsStructureUnit(IStructureUnit& structureUnit) {
  _hasFoundRaycastTargetInSetTarget = true;
  engine::Object* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  engine::Vector3 me = transform().position();
  for (const auto& point : structureUnit.Points()) {
    engine::Object* spot = point.Get();
    if (!spot) continue;
    float d = engine::Vector3::Distance(spot->transform().position(), me);
    if (d < bestDistance) {
      best = spot;
      bestDistance = d;
    }
  }
  SetTargetImpl(&structureUnit.gameObject(), true, best);
}

void BattleUnit::SetTargetAsWall(IStructureUnit& structureUnit) {
  // The building is kept because a wall object does not lead back to its tile: TargetWallTile and
  // DoesAttackingWallExists start from this handle when the blow falls.
  _targetWallsStructure = &structureUnit;
  TargetStructureUnit = &structureUnit.gameObject();
  FindAndSetTargetAsClosestWall(structureUnit);
}

void BattleUnit::FindAndSetTargetAsClosestWall(IStructureUnit& structureUnit) {
  HexNodeBehaviour* tile = structureUnit.PlacedHexNode().Get();
  if (!tile || tile->WallInstances.empty()) {
    LogVerbose("{0} switches to idle state, because could not find appropriate wall target. Null refs exists.");
    SwitchToIdleState(true);
    return;
  }
  engine::NavAgent* agent = Own(_followerAgent);
  engine::Vector3 from = agent ? agent->position() : transform().position();
  bool chosen = false;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < tile->WallInstances.size(); ++i) {
    // The wall lists are separate and may differ in length, so the index is checked before the
    // edge's flag is read.
    if (i >= tile->DoesHaveWalls.size() || !tile->DoesHaveWalls[i]) continue;
    engine::Object* wall = tile->WallInstances[i].Get();
    if (!wall) continue;
    float d = engine::Vector3::Distance(from, wall->transform().position());
    // Ties go to the later edge.
    if (d <= bestDistance) {
      // Runs again for each closer wall, and the last call wins. With distances 5, 3 and 4, walls
      // 0 and 1 are set in turn and index 1 stays. Target and index must change together, since
      // DoesAttackingWallExists compares them.
      SetTargetImpl(wall, false, nullptr);
      _selectedTargetWallIndex = static_cast<int>(i);
      bestDistance = d;
      chosen = true;
    }
  }
  if (chosen) {
    _hasFoundRaycastTargetInSetTarget = true;
    return;
  }
  LogVerbose(
      "{0} switches to idle state, because could not find appropriate wall target. DidFindAnyWall set to false.");
  SwitchToIdleState(true);
}

void BattleUnit::SetTargetImpl(engine::Object* target, bool overrideAIDestination, engine::Object* aiDestination) {
  if (target)
    LogVerbose("{0}'s target: {1}", target->name());
  else
    LogVerbose("{0}'s target: null!");
  _targetUnit = target;
  // aiDestination counts only with the override, which is how a null destination can be asked for;
  // otherwise the unit walks to the target. Both are set before the switch to Follow.
  SetDestination(overrideAIDestination ? aiDestination : target);
  SwitchToFollowState();
}

engine::Task<> BattleUnit::SetAvailableForTargetAssignmentAsync() {
  // The wait is tied both to the current target search and to this placement, so a timer from a
  // former life does not open the unit to assignment.
  co_await engine::Delay(kTargetCoolOff, engine::CancellationToken::Linked(_targetFindingCts.Token(), _lifeCts.Token()));
  _shouldSkipInTargetFindingManager = false;
}

// ---- the attack run ----

bool BattleUnit::TargetGone() const {
  // A target returned to its pool is parked inactive: as good as gone.
  engine::Object* target = _targetUnit.Get();
  return !target || !target->activeInHierarchy();
}

bool BattleUnit::DestinationGone() const {
  // A building without attack spots gives no destination at all; that is not a loss.
  if (!_destination.Raw()) return false;
  engine::Object* destination = _destination.Get();
  return !destination || !destination->activeInHierarchy();
}

// Adds one frame's time per call, so it is meant to run once a frame. The target check must come
// first, because FaceTarget uses _targetUnit without testing it.
void BattleUnit::ExecuteAttackState() {
  if (TargetGone()) {
    LogVerbose("{0} could not find target to attack, target could be killed by someone else.");
    SwitchToIdleState(true);
    return;
  }
  FaceTarget();
  // Time also runs during the cooldown. With a cooldown of 1.5 s, Attack sets the clock to 0 and
  // it is back near 1.5 when the cooldown ends, so the next blow follows at once instead of after
  // a second wait.
  _currentTime += static_cast<float>(world().time().deltaTime());
  if (_isInCooldown) return;
  if (auto* anim = Own(_battleUnitAnimationController)) anim->Attack();
  // The first blow waits for the moment in the animation when it should land; later ones are
  // spaced by the cooldown.
  float due = _isFirstAttackInAttackingLoop ? _battleUnitProps.AttackStartTimeFromAnimation
                                            : _battleUnitProps.AttackCooldown;
  if (_currentTime >= due) {
    _isFirstAttackInAttackingLoop = false;
    Attack();
  }
}

void BattleUnit::FaceTarget() {
  engine::Vector3 to = _targetUnit->transform().position() - transform().position();
  to.y = 0;
  // Within 0.1 units on the ground (0.01 squared) there is no useful direction to turn to, so the
  // rotation is kept.
  if (to.SqrMagnitude() <= 0.01f) return;
  float t = static_cast<float>(world().time().deltaTime()) * 10;
  transform().setRotation(engine::Quaternion::Slerp(transform().rotation(), engine::Quaternion::LookRotation(to), t));
}

void BattleUnit::Attack() {
  // The cooldown starts before any check, so an attempt that ends without a blow uses it up too.
  EndCooldownAsync(engine::CancellationToken::Linked(_gameStopCts.Token(), _lifeCts.Token())).Forget();
  _currentTime = 0;
  // A switch to idle is already waiting for EndCooldownAsync, so nothing more is struck.
  if (_shouldSwitchToIdleStateAfterCooldown) return;
  engine::Object* destination = _destination.Get();
  if (!destination) {
    SwitchToIdleState(true);
    return;
  }
  // Reach is measured to the destination, which for a building is the attack spot. With a
  // StopDistance of 1.5 the unit still strikes at 1.7; beyond that it walks again.
  if (FlatDistance(transform().position(), destination->transform().position()) >
      _battleUnitProps.StopDistance + kAttackReachSlack) {
    SwitchToFollowState();
    return;
  }
  engine::Object* target = _targetUnit.Get();
  // The component decides the kind of blow: with an IMapUnit the target is a unit or building,
  // without one it is treated as a wall.
  if (IMapUnit* unit = target ? target->GetComponent<IMapUnit>() : nullptr) {
    if (Gone(unit->CurrentState())) {
      // The switch to idle is left to the end of the cooldown instead of being made here.
      _shouldSwitchToIdleStateAfterCooldown = true;
      return;
    }
    // Shots return early here and for walls, so DamageToArea below follows melee blows only.
    if (_battleUnitProps.IsRanged) {
      FireAtUnit(*unit);
      return;
    }
    if (AudioManager::Instance && HitSound) AudioManager::Instance->PlayOneShot(HitSound, kSoundVolume);
    // The unit passes itself as attacker so that the target can turn on it in GetHit.
    unit->GetHit(UnitHandle(this), CurrentDamage());
  } else {
    // This check also guarantees that TargetWallTile is not null, which the lines below rely on.
    if (!DoesAttackingWallExists()) {
      LogVerbose("{0} could not find any wall target which exists (void Attack()).");
      SwitchToIdleState(true);
      return;
    }
    HexNodeBehaviour* tile = TargetWallTile();
    if (_battleUnitProps.IsRanged) {
      FireAtWall(*tile);
      return;
    }
    tile->HitWall(_selectedTargetWallIndex, CurrentDamage());
  }
  DamageToArea();
}

engine::Task<> BattleUnit::EndCooldownAsync(engine::CancellationToken token) {
  _isInCooldown = true;
  co_await engine::Delay(_battleUnitProps.AttackCooldown, token);
  _isInCooldown = false;
  LogVerbose("{0} EndCooldownAsync.");
  if (!_shouldSwitchToIdleStateAfterCooldown) co_return;
  // Cleared before the switch, so the request does not carry over into the next attack run.
  _shouldSwitchToIdleStateAfterCooldown = false;
  LogVerbose("{0} should switch to idle state after cooldown.");
  // A unit that died during the cooldown stays dead.
  if (!Gone(_currentState)) SwitchToIdleState(true);
}

HexNodeBehaviour* BattleUnit::TargetWallTile() const {
  IStructureUnit* building = _targetWallsStructure.Get();
  return building ? building->PlacedHexNode().Get() : nullptr;
}

bool BattleUnit::DoesAttackingWallExists() const {
  IStructureUnit* building = _targetWallsStructure.Get();
  if (!building || !building->gameObject().activeInHierarchy() || building->CurrentState() == State::Dead) return false;
  HexNodeBehaviour* tile = building->PlacedHexNode().Get();
  if (!tile || tile->WallInstances.empty()) return false;
  const auto i = static_cast<size_t>(_selectedTargetWallIndex);
  if (_selectedTargetWallIndex < 0 || i >= tile->DoesHaveWalls.size() || i >= tile->WallHealths.size()) return false;
  // That very wall: a wall built again on the edge is another object.
  return i < tile->WallInstances.size() && tile->WallInstances[i].Get() == _targetUnit.Get() &&
         tile->DoesHaveWalls[i] && tile->WallHealths[i] > 0;
}

// ---- damage taken ----

void BattleUnit::GetHit(UnitHandle attacker, float damage) {
  // A dying or pooled unit takes no more hits: a late projectile neither kills it again nor
  // shows its bar.
  if (Gone(_currentState)) return;
  // Ends the previous hit's bar timer. With a 1 s display and hits at 0 and 0.6 s, the bar hides
  // at 1.6 s, not at 1 s.
  DisposeHealthBarCts();
  _healthBarCts = engine::CancellationSource{};
  CurrentHealth -= damage;
  EnableHealthBarAsync(engine::CancellationToken::Linked(_healthBarCts.Token(), _lifeCts.Token())).Forget();
  // Health is not clamped: 20 less 35 leaves -15. Death returns before the bar's fill is updated.
  if (CurrentHealth <= 0) {
    SwitchToDeadState();
    return;
  }
  // Only a live attacker is fought back: a projectile can land after its shooter died.
  IMapUnit* from = attacker.Get();
  if (from && (Gone(from->CurrentState()) || !from->gameObject().activeInHierarchy())) from = nullptr;
  // Only a walking unit with _hasRaycastTarget set turns on an enemy attacker. The flag is cleared
  // afterwards, so further hits do not change the target until it is set again.
  if (!_battleUnitProps.CanAttackOnlyStructures && _currentState == State::Follow && from && _hasRaycastTarget &&
      from->IsPlayer() != _isPlayer) {
    SetTargetUnit(attacker, false);
    _hasRaycastTarget = false;
  }
  if (Quorvane::HealthBar* bar = HealthBar.Get()) {
    float full = FullHealth();
    // The fill is a share of full health, 30 of 120 giving 0.25; a full health of 0 shows an empty
    // bar instead of dividing by zero.
    bar->UpdateFill(full > 0 ? CurrentHealth / full : 0, _currentLevel, _isPlayer, true, _healthBarOffset, false,
                    {0, 0, 0});
  }
}

engine::Task<> BattleUnit::EnableHealthBarAsync(engine::CancellationToken token) {
  if (Quorvane::HealthBar* bar = HealthBar.Get()) bar->gameObject().SetActive(true);
  co_await engine::Delay(_battleUnitProps.DyingAnimationTime, token);
  // The bar is looked up again because it may have gone during the wait.
  if (Quorvane::HealthBar* bar = HealthBar.Get()) bar->gameObject().SetActive(false);
}

void BattleUnit::DisposeHealthBarCts() { _healthBarCts.Cancel(); }

// ---- contact ----

void BattleUnit::TryEngageFromCollider(engine::Collider& other) {
  // Contact obeys the same limits as retaliation, so a unit that is idle, already attacking or
  // only after structures ignores it.
  if (_battleUnitProps.CanAttackOnlyStructures || _currentState != State::Follow || !_hasRaycastTarget) return;
  IMapUnit* unit = other.gameObject().GetComponent<IMapUnit>();
  // A dying body still touches; it is no one to fight.
  if (!unit || unit->IsPlayer() == _isPlayer || Gone(unit->CurrentState())) return;
  SetTargetUnit(UnitHandle(unit), false);
  _hasRaycastTarget = false;
}

void BattleUnit::OnTriggerEnter(engine::Collider& other) {
  // Only solid bodies count, so two units' trigger spheres touching each other start no fight.
  if (!other.isTrigger()) TryEngageFromCollider(other);
}

void BattleUnit::OnCollisionEnter(engine::Collider& other) { TryEngageFromCollider(other); }

}  // namespace Quorvane
