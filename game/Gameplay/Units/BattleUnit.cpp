/*
 * Drives a pooled fighting unit through its life: it is placed on a tile, idles until it has a
 * target, walks to its destination, attacks within stopping distance, dies and goes back to the
 * pool. Update acts on _currentState, and the SwitchTo methods keep target, navigation agent and
 * animation in step with it. Tiles list the units standing on them, so placing, walking and dying
 * must keep that list current. Waits are tied to cancellation sources, _lifeCts for one life and
 * _gameStopCts for the match. Construct has to run before Awake, which subscribes to the brokers
 * resolved there.
 */
#include "Gameplay/Units/BattleUnit.h"

#include <algorithm>

#include "Core/Utils/Constants.h"
#include "Core/Utils/SetLayerRecursively.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/Units/Animations/BattleUnitAnimationController.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "engine/async/waits.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/pathfinding.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"

namespace Quorvane {

namespace {

// An empty name is allowed in the unit data and gives a blank sprite without asking the library.
engine::Sprite SpriteNamed(engine::World& world, const std::string& name) {
  if (name.empty()) return {};
  return world.Service<engine::SpriteLibrary>().Get(name);
}

}  // namespace

BattleUnit::BattleUnit() = default;

// ---- set-up ----

void BattleUnit::Construct(const engine::Resolver& resolver) {
  // Each of these may be absent from the scope, so the code below tests them before use. Keep that
  // test when adding a new use.
  _mapManager = resolver.TryResolve<MapManager>();
  _fxPool = resolver.TryResolve<FxPool>();
  _unitDestroyEventPublisher = resolver.TryResolve<engine::Broker<Events::UnitDestroyEvent>>();
  _unitCreateEventPublisher = resolver.TryResolve<engine::Broker<Events::UnitCreateEvent>>();
  _gameWonEventSubscriber = resolver.TryResolve<engine::Broker<GameWonEvent>>();
  _gameLostEventSubscriber = resolver.TryResolve<engine::Broker<GameLostEvent>>();
  ConstructShots(resolver);
}

void BattleUnit::Awake() {
  // A kinematic body is not pushed by forces, which leaves movement to the navigation agent. The
  // trigger sphere reports what comes within the view radius without blocking it.
  gameObject().AddComponent<engine::Rigidbody>().setIsKinematic(true);
  auto& sphere = gameObject().AddComponent<engine::SphereCollider>();
  sphere.setIsTrigger(true);
  sphere.setRadius(_battleUnitProps.ViewRadius);
  sphere.setCenter({0, 1, 0});
  _sphereCollider = &sphere;

  FindAreaDamage();
  if (auto* controller = GetComponent<BattleUnitAnimationController>()) {
    _battleUnitAnimationController = controller;
    controller->Init();
    controller->Idle();
  }

  // _renderers holds what SetTeam repaints in the side's material. The blob shadow is left out so
  // that it keeps its own look, and renderers disabled at this point are skipped altogether.
  _renderers.clear();
  for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->enabled()) continue;
    r->receiveShadows = false;
    if (r->gameObject().name() != kBlobShadowName) _renderers.emplace_back(r);
  }

  if (auto* agent = GetComponent<engine::NavAgent>()) {
    _followerAgent = agent;
    agent->maxSpeed = _battleUnitProps.Speed;
    agent->alignWithTargetRotation = true;
  }

  // The subscriptions last until OnDestroy, not until the unit is pooled. Handlers can therefore
  // run on a dead or pooled unit and must check the state themselves.
  if (_unitDestroyEventPublisher)
    _subscription.Add(_unitDestroyEventPublisher->Subscribe([this](const Events::UnitDestroyEvent& e) { OnUnitDestroy(e); }));
  if (_gameWonEventSubscriber)
    _subscription.Add(_gameWonEventSubscriber->Subscribe([this](const GameWonEvent&) { OnGameEnd(); }));
  if (_gameLostEventSubscriber)
    _subscription.Add(_gameLostEventSubscriber->Subscribe([this](const GameLostEvent&) { OnGameEnd(); }));
}

// Enabling leaves the agent off; PlaceUnit switches it on later. Health is filled from
// _currentLevel here, so the level must be set before the object is enabled.
void BattleUnit::OnEnable() {
  DisableAgent();
  if (engine::Object* shadow = Own(_blobShadow)) shadow->SetActive(false);
  if (MapManager* manager = _mapManager.Get()) _hexGraph = manager->HexGraph();
  _shouldSwitchToIdleStateAfterCooldown = false;
  CurrentHealth = FullHealth();
}

// Cancelling the sources ends the waits that hold their tokens, so those coroutines do not carry
// on with a destroyed unit.
void BattleUnit::OnDestroy() {
  _subscription.Dispose();
  _gameStopCts.Cancel();
  _targetFindingCts.Cancel();
  _healthBarCts.Cancel();
  _lifeCts.Cancel();
}

// Clearing _isAgentActivated also stops the state machine, since Update returns early without it.
void BattleUnit::DisableAgent() {
  if (engine::NavAgent* agent = Own(_followerAgent)) agent->setEnabled(false);
  _destinationSetterEnabled = false;
  _isAgentActivated = false;
}

void BattleUnit::SetDestination(engine::Object* target) {
  // The target is remembered even while the setter is disabled, but it reaches the agent only when
  // enabled. Clearing goes through in both cases.
  _destination = target;
  engine::NavAgent* agent = Own(_followerAgent);
  if (!agent) return;
  // Without a destination the agent stops where it is rather than walking on to the last one.
  if (target && _destinationSetterEnabled)
    agent->SetTarget(target);
  else if (!target)
    agent->ClearDestination();
}

// ---- side and placement ----

void BattleUnit::SetTeam(bool isPlayer) {
  _isPlayer = isPlayer;
  // Covers a call that comes before OnEnable has stored the graph.
  if (!_hexGraph)
    if (MapManager* manager = _mapManager.Get()) _hexGraph = manager->HexGraph();
  Quorvane::HexGraph* graph = _hexGraph.Get();
  if (graph) {
    const engine::MaterialRef& look = isPlayer ? graph->MatPlayerUnit : graph->MatAIUnit;
    for (auto& r : _renderers)
      if (engine::MeshRenderer* renderer = Own(r)) renderer->SetSharedMaterial(look);
  }
  // Each side has its own layer, applied to the whole hierarchy so that child objects match the
  // root.
  SetLayerRecursively::Apply(gameObject(), engine::Layers::NameToLayer(isPlayer ? Constants::LayerPlayerBattleUnit
                                                                               : Constants::LayerAIBattleUnit));
  // Without a hex graph the world's pathfinding service stands in, so the mask can still be looked
  // up.
  engine::Pathfinding& nav = graph ? graph->PathFinder() : world().Service<engine::Pathfinding>();
  const char* graphName = isPlayer ? MapNavigation::PlayerGraph : MapNavigation::AIGraph;
  // The sides walk on separate navigation graphs. A mask of 0 means the name was not found; the
  // unit carries on with that mask after the warning.
  _currentGraph = nav.MaskOf(graphName);
  if (_currentGraph == 0) engine::Log::Warning("{0} finds no navigation graph named {1}", gameObject().name(), graphName);
  if (isPlayer) _hover.Invoke();
  if (engine::NavAgent* agent = Own(_followerAgent)) agent->graphMask = _currentGraph;
}

void BattleUnit::SetActivatedPosition(engine::Vector3 position) { transform().setPosition(position); }

engine::Task<> BattleUnit::PlaceUnit(bool immediateSpawn) {
  // A new life: the waits of the former one end here, and nothing it left behind carries over.
  _lifeCts = engine::CancellationSource{};
  engine::CancellationToken life = _lifeCts.Token();
  _isPassed2SecondsAfterSpawn = false;
  _hasRaycastTarget = false;
  _isFoundTargetRightAfterSpawn = false;
  _hasFoundRaycastTargetInSetTarget = false;
  _isInCooldown = false;
  _shouldSkipInTargetFindingManager = false;
  _targetUnit.Reset();
  _targetWallsStructure.Reset();
  _destination.Reset();

  // Either the end of the match or a newer placement ends this wait, because the linked token
  // follows both sources.
  if (!immediateSpawn)
    co_await engine::Delay(kPlacementWait, engine::CancellationToken::Linked(_gameStopCts.Token(), life));
  // Activation comes a frame before the agent is switched on. OnEnable turns the agent off, so it
  // has to run before the steps below, not after them.
  gameObject().SetActive(true);
  co_await engine::NextFrame(life);

  if (_unitCreateEventPublisher) _unitCreateEventPublisher->Publish(Events::UnitCreateEvent{UnitHandle(this)});
  _isAgentActivated = true;
  if (engine::Object* shadow = Own(_blobShadow)) shadow->SetActive(true);
  if (engine::NavAgent* agent = Own(_followerAgent)) {
    // Moved before it is enabled, so that the agent starts from the new place and not from where
    // its last life ended.
    agent->Teleport(transform().position());
    agent->setEnabled(true);
  }
  _destinationSetterEnabled = true;
  _placed.Invoke();
  PlaceToHexNode();
  if (FxPool* fx = _fxPool.Get())
    fx->Spawn(Constants::FxCartoonyRings01, transform().position() - engine::Vector3::Up() * 0.2f, engine::Quaternion::Identity());
  LogVerbose("{0} has been ust spawned and not switches to idle state.");
  SwitchToIdleState(true);
  if (engine::SphereCollider* sphere = Own(_sphereCollider)) sphere->setEnabled(true);
  // Not awaited: the placement is complete now, and the grace period runs on beside the state
  // machine.
  SetIsPassed2SecondsAfterSpawnToTrueAsync(engine::CancellationToken::Linked(_gameStopCts.Token(), life)).Forget();
}

engine::Task<> BattleUnit::SetIsPassed2SecondsAfterSpawnToTrueAsync(engine::CancellationToken token) {
  co_await engine::Delay(kSpawnGrace, token);
  _isPassed2SecondsAfterSpawn = true;
}

// The ray starts one unit above the origin and points straight down, with _unitLayer masked out so
// that units do not hide the tile. The first hit must carry the platform tag; any other object in
// between gives null, as does hitting nothing within 100.
HexNodeBehaviour* BattleUnit::TileBelow() const {
  engine::RaycastHit hit;
  engine::Vector3 origin = transform().position() + engine::Vector3::Up();
  auto& physics = world().Service<engine::Physics>();
  if (!physics.Raycast(origin, engine::Vector3{0, -1, 0}, hit, 100, ~_unitLayer)) return nullptr;
  if (!hit.collider || !hit.collider->gameObject().CompareTag(Constants::TagHexPlatform)) return nullptr;
  return hit.collider->gameObject().GetComponent<HexNodeBehaviour>();
}

void BattleUnit::PlaceToHexNode() {
  HexNodeBehaviour* tile = TileBelow();
  if (!tile) return;
  // Listed once only, even if a former placement left the unit on some tile.
  Unregister();
  _lastPlacedHexNode = tile;
  tile->UnitsOnHex.emplace_back(this);
}

// _lastPlacedHexNode keeps its value here; the callers set or reset it afterwards.
void BattleUnit::Unregister() {
  HexNodeBehaviour* tile = _lastPlacedHexNode.Get();
  if (!tile) return;
  // By identity: an entry of this object from an earlier life goes too.
  auto& units = tile->UnitsOnHex;
  auto it = std::find_if(units.begin(), units.end(), [this](const UnitHandle& u) { return u.Raw() == this; });
  if (it != units.end()) units.erase(it);
}

void BattleUnit::RaycastToHex() {
  HexNodeBehaviour* tile = TileBelow();
  if (!tile) return;
  // The lists change only when the unit crosses onto another tile, so standing still adds no
  // second entry. Off the tiles the method has already returned, and the last listing stays.
  if (tile != _lastPlacedHexNode.Get()) {
    Unregister();
    tile->UnitsOnHex.emplace_back(this);
  }
  // A unit claims tiles of the other side as it walks over them; a tile of its own side is left
  // alone.
  if (_isPlayer && !tile->IsPlayerNode)
    tile->TrySetTeam(true);
  else if (!_isPlayer && tile->IsPlayerNode)
    tile->TrySetTeam(false);
  _lastPlacedHexNode = tile;
}

// ---- the state machine ----

void BattleUnit::Update() {
  // Nothing runs before PlaceUnit has activated the agent or after the match has ended.
  if (_isGameEnded || !_isAgentActivated) return;
  switch (_currentState) {
    case State::Idle: ExecuteIdleState(); break;
    case State::Follow: ExecuteFollowState(); break;
    case State::Attack: ExecuteAttackState(); break;
    case State::Dead:
    case State::InPool: break;
  }
}

void BattleUnit::ExecuteIdleState() {
  engine::Object* target = _targetUnit.Get();
  if (_canShowLogs) {
    if (!target)
      LogVerbose(
          "{0} is in idle state with following values -> IsInCooldown({1}), no _targetUnit, HasRaycastTarget({2}), "
          "IsFoundTargetRightAfterSpawn({3})",
          _isInCooldown, _hasRaycastTarget, _isFoundTargetRightAfterSpawn);
    else
      LogVerbose(
          "{0} is in idle state with following values -> IsInCooldown({1}), _targetUnit({2}), , HasRaycastTarget({3}), "
          "IsFoundTargetRightAfterSpawn({4}).",
          _isInCooldown, target->name(), _hasRaycastTarget, _isFoundTargetRightAfterSpawn);
  }
  // Once the spawn grace is over, a unit still without a target stops waiting for its ray.
  if (!target && _isPassed2SecondsAfterSpawn) {
    // From now on target finding hands it the nearest enemy without trying the ray.
    _hasRaycastTarget = false;
    _isFoundTargetRightAfterSpawn = true;
    _hasFoundRaycastTargetInSetTarget = false;
  }
  // The target is assigned from outside this method. Until both conditions hold, the unit stays
  // idle and tries again on the next update.
  if (!_isInCooldown && target) SwitchToFollowState();
}

// The wall test has two halves because most routes have no wall: Raw() tells that one was
// assigned, and only then does its absence count as a loss.
void BattleUnit::ExecuteFollowState() {
  // A target or destination gone on the way (a broken wall, a destroyed building) sends it back to
  // finding one; otherwise it would follow nothing for the rest of the match.
  if (TargetGone() || DestinationGone() || (_targetWallsStructure.Raw() && !DoesAttackingWallExists())) {
    LogVerbose("{0} lost its target on the way and switches to idle state.");
    SwitchToIdleState(true);
    return;
  }
  // Comes before the cooldown check, so tiles are still claimed and listed while the unit cools
  // down.
  RaycastToHex();
  LogVerbose("{0} is in follow state.");
  engine::Object* destination = _destination.Get();
  if (_isInCooldown || !destination) return;
  engine::Vector3 from = transform().position();
  engine::Vector3 to = destination->transform().position();
  // Height is ignored. From (0, 0, 0) to (3, 5, 4) this gives 5, not about 7.07, so a target's
  // raised origin does not keep the unit from arriving.
  float flat = engine::Vector2::Distance({from.x, from.z}, {to.x, to.z});
  if (flat <= _battleUnitProps.StopDistance) {
    _isGoingToAttackWall = FairCoin();
    SwitchToAttackState();
  }
}

bool BattleUnit::FairCoin() { return world().random().Range(0, 2) == 0; }

// Drops target, destination and wall together, so that idle never starts with part of an old
// order. The flags set since spawning keep their values.
void BattleUnit::SwitchToIdleState(bool /*resetTargetFindingBooleans*/) {
  _targetUnit.Reset();
  ClearDestination();
  _targetWallsStructure.Reset();
  _isGoingToAttackWall = FairCoin();
  if (auto* anim = Own(_battleUnitAnimationController)) anim->Idle();
  _currentState = State::Idle;
}

void BattleUnit::SwitchToFollowState() {
  if (auto* anim = Own(_battleUnitAnimationController)) anim->Walk();
  // Undoes the halt that SwitchToAttackState puts on the agent.
  if (engine::NavAgent* agent = Own(_followerAgent)) agent->canMove = true;
  _currentState = State::Follow;
}

// The agent is halted but stays enabled and keeps its destination. Timer and first-attack flag
// start afresh on each entry, so nothing carries over from an earlier fight.
void BattleUnit::SwitchToAttackState() {
  if (engine::NavAgent* agent = Own(_followerAgent)) agent->canMove = false;
  _currentState = State::Attack;
  _currentTime = 0;
  _isFirstAttackInAttackingLoop = true;
}

void BattleUnit::SwitchToDeadState() {
  // A dead or pooled unit never dies again: one announcement, one return to the pool.
  if (_currentState == State::Dead || _currentState == State::InPool) return;
  if (engine::SphereCollider* sphere = Own(_sphereCollider)) sphere->setEnabled(false);
  if (Quorvane::HealthBar* bar = HealthBar.Get()) bar->Die(_currentLevel, _isPlayer, false, {0, 0, 0});
  if (engine::NavAgent* agent = Own(_followerAgent)) agent->canMove = false;
  ClearDestination();
  DisableAgent();
  // Needs _lastPlacedHexNode to find the list, so it must run before the reset that follows.
  Unregister();
  _lastPlacedHexNode.Reset();
  if (auto* anim = Own(_battleUnitAnimationController)) anim->Die();
  // Set before the event goes out: a subscriber that calls back into this method is then stopped
  // by the check at the top.
  _currentState = State::Dead;
  if (_unitDestroyEventPublisher) _unitDestroyEventPublisher->Publish(Events::UnitDestroyEvent{UnitHandle(this)});
  ReturnToPoolAsync().Forget();
}

engine::Task<> BattleUnit::ReturnToPoolAsync() {
  // Leaves the dying animation time to play before the object is pooled. This wait takes no token,
  // so the end of the match does not cut it short.
  co_await engine::Delay(_battleUnitProps.DyingAnimationTime);
  // The former life's waits (cooldown, target cool-off, spawn grace, bar hide) end with it.
  _lifeCts.Cancel();
  _targetFindingCts = engine::CancellationSource{};
  DisposeHealthBarCts();
  if (Quorvane::HealthBar* bar = HealthBar.Get()) bar->gameObject().SetActive(false);
  ReturnToPool();
}

void BattleUnit::OnGameEnd() {
  _isGameEnded = true;
  // Dead and pooled units keep their state; switching them to idle would undo the guard against
  // dying twice.
  if (_currentState != State::Dead && _currentState != State::InPool) SwitchToIdleState(true);
  ClearDestination();
  if (engine::NavAgent* agent = Own(_followerAgent)) agent->canMove = false;
  if (auto* anim = Own(_battleUnitAnimationController)) anim->ResetAnim();
}

void BattleUnit::OnUnitDestroy(const Events::UnitDestroyEvent& e) {
  engine::Object* target = _targetUnit.Get();
  if (!target) return;
  LogVerbose("{0} should switch to idle state because OnUnitDestroy wanted it (killed by someone else).");
  IMapUnit* destroyed = e.Unit.Get();
  // Every unit hears of every destruction, and only those aiming at the destroyed object react. If
  // the handle no longer resolves, the event is ignored here, and a following unit notices the
  // loss through TargetGone on its next update.
  if (!destroyed || &destroyed->gameObject() != target) return;
  if (_currentState == State::Dead || _currentState == State::InPool) return;
  SwitchToIdleState(true);
}

// ---- card getters ----

UnitHandle BattleUnit::Target() const {
  // The target is stored as a plain object, so its unit interface is looked up on each call. With
  // no live target the handle is empty.
  engine::Object* target = _targetUnit.Get();
  return target ? UnitHandle(target->GetComponent<IMapUnit>()) : UnitHandle{};
}

// These getters look the sprite up by name on each call and keep nothing, so callers that draw
// often may want to hold the result.
engine::Sprite BattleUnit::Thumbnail() const { return SpriteNamed(world(), _battleUnitProps.Thumbnail); }
engine::Sprite BattleUnit::LockedThumbnail() const {
  return SpriteNamed(world(), _battleUnitProps.DisabledUnitThumbnail);
}
engine::Sprite BattleUnit::CardFrame() const { return SpriteNamed(world(), _battleUnitProps.CardFrame); }
engine::Sprite BattleUnit::InnerBg() const { return SpriteNamed(world(), _battleUnitProps.InnerBg); }
engine::Sprite BattleUnit::LevelSprite() const { return SpriteNamed(world(), _battleUnitProps.LevelSprite); }
engine::Sprite BattleUnit::CardFrameInUI() const { return SpriteNamed(world(), _battleUnitProps.CardFrameInUI); }
engine::Sprite BattleUnit::InnerBgInUI() const { return SpriteNamed(world(), _battleUnitProps.InnerBgInUI); }

float BattleUnit::CurrentDamage() const { return _battleUnitProps.DamageAt(_currentLevel); }
// Follows _currentLevel at once, whereas CurrentHealth is refilled from it only in OnEnable.
// Raising the level of a living unit therefore lifts its maximum without healing it.
float BattleUnit::FullHealth() const { return _battleUnitProps.HealthAt(_currentLevel); }

}  // namespace Quorvane
