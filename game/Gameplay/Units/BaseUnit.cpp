/*
 * Runs a side's headquarters: it earns income, shoots at its target, takes hits and ends the match
 * when it falls. Awake sets up colliders, event subscriptions and a hidden health bar, OnEnable
 * finds the tile below, and SetTeam then needs that tile to join the graph and load the side's
 * levels. Update works only once SetTeam has placed the base and the start event has come. GetHit
 * lowers the health and, at zero, DestroyBase publishes the result and removes the object.
 */
#include "Gameplay/Units/BaseUnit.h"

#include <algorithm>

#include "Core/LocalDB.h"
#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/AI/AIManager.h"
#include "Core/Utils/Constants.h"
#include "Core/Utils/SetLayerRecursively.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "Gameplay/Units/LevelTable.h"
#include "Gameplay/Units/StructureUnit.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

namespace {
const std::string kName = "BaseUnit";
}

BaseUnit::BaseUnit() {
  // Covers the six unit layers, player and AI. OnEnable inverts the mask so that its ray passes
  // through units and reaches the tile.
  _unitLayer = engine::Layers::Mask(Constants::LayerPlayerBattleUnit, Constants::LayerAIBattleUnit,
                                    Constants::LayerPlayerStructureUnit, Constants::LayerAIStructureUnit,
                                    Constants::LayerPlayerBaseUnit, Constants::LayerAIBaseUnit);
}

const std::string& BaseUnit::Name() const { return kName; }

// A service may be absent from the scope, so the code below tests these handles and brokers before
// using them.
void BaseUnit::Construct(const engine::Resolver& resolver) {
  _mapManager = resolver.TryResolve<MapManager>();
  _gameResourceManager = resolver.TryResolve<GameResourceManager>();
  _healthBarCanvas = resolver.TryResolve<HealthBarCanvas>();
  _localDB = resolver.TryResolve<LocalDB>();
  _aiManager = resolver.TryResolve<AIManager>();
  _matchState = resolver.TryResolve<MatchState>();
  _links = StructureUnitLinks::Resolve(resolver);
  _unitDestroyEventPublisher = resolver.TryResolve<engine::Broker<Events::UnitDestroyEvent>>();
  _gameWonEventPublisher = resolver.TryResolve<engine::Broker<GameWonEvent>>();
  _gameLostEventPublisher = resolver.TryResolve<engine::Broker<GameLostEvent>>();
  _gameStartEventSubscriber = resolver.TryResolve<engine::Broker<GameStartEvent>>();
}

// Falls back to the shared instance when none was injected. The result can still be null, and
// callers check for it.
LocalDB* BaseUnit::Save() const {
  if (LocalDB* db = _localDB.Get()) return db;
  return LocalDB::Instance;
}

float BaseUnit::ResourceCooldown() const {
  return _baseUnitProps.ResourceGenerationCooldownAt(ResourceGenerationLevel);
}

void BaseUnit::Awake() {
  // The first match gives both sides a head start on their first income.
  LocalDB* db = Save();
  Quorvane::GameData* data = db ? db->GameData() : nullptr;
  if (data && !data->IsGameplayTutorialCompleted && !_baseUnitProps.ResourceGenerationCooldowns.empty()) {
    const float first = _baseUnitProps.ResourceGenerationCooldowns[0];
    // Three quarters of the first cooldown counts as already waited: with 4 seconds, the timer
    // starts at 3 and the progress shows 0.75.
    _resourceGeneration.Current = first * 3 * 0.25f;
    if (GameResourceManager* resources = _gameResourceManager.Get(); resources && first > 0)
      resources->UpdateProgress(_resourceGeneration.Current / first);
  }
  _points = StructureUnit::MakeAttackSpots(gameObject(), _count, _radius, _pointName);
  gameObject().AddComponent<engine::Rigidbody>().setIsKinematic(true);
  auto& sphere = gameObject().AddComponent<engine::SphereCollider>();
  sphere.setIsTrigger(true);
  sphere.setRadius(4);
  sphere.setCenter({0, 1, 0});
  _sphereCollider = &sphere;
  _areaDamage = StructureUnitLinks::AreaDamageOn(gameObject());
  for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>())
    r->receiveShadows = false;
  // The handlers capture this object, so the subscriptions are collected in _subscription for
  // OnDestroy to drop.
  if (_unitDestroyEventPublisher)
    _subscription.Add(_unitDestroyEventPublisher->Subscribe([this](const auto& e) { OnUnitDestroy(e); }));
  if (_gameStartEventSubscriber)
    _subscription.Add(_gameStartEventSubscriber->Subscribe([this](const auto& e) { OnGameStart(e); }));
  if (_gameWonEventPublisher)
    _subscription.Add(_gameWonEventPublisher->Subscribe([this](const auto& e) { OnGameWon(e); }));
  if (_gameLostEventPublisher)
    _subscription.Add(_gameLostEventPublisher->Subscribe([this](const auto& e) { OnGameLost(e); }));
  if (HealthBarCanvas* canvas = _healthBarCanvas.Get()) {
    // Made once and kept hidden; a hit is what shows it.
    HealthBar = &canvas->CreateHealthBar(transform());
    SetHealthBarShown(false);
  }
}

void BaseUnit::OnEnable() {
  // The map's current graph wins. The scene is searched only when the map has none and no graph is
  // held from before.
  if (MapManager* maps = _mapManager.Get(); maps && maps->HexGraph())
    _hexGraph = maps->HexGraph();
  else if (!_hexGraph)
    _hexGraph = world().FindObjectOfType<Quorvane::HexGraph>();
  engine::RaycastHit hit;
  engine::Physics& physics = world().Service<engine::Physics>();
  // The ray starts 1 above the base and goes down at most 100. A hit counts only on an object
  // tagged as a hex platform; otherwise the placed tile is left as it was.
  if (physics.Raycast(transform().position() + engine::Vector3(0, 1, 0), engine::Vector3(0, -1, 0), hit, 100,
                      ~_unitLayer) &&
      hit.collider->gameObject().CompareTag(Constants::TagHexPlatform)) {
    if (HexNodeBehaviour* node = hit.collider->gameObject().GetComponent<HexNodeBehaviour>()) {
      _placedHexNode = node;
      // Enabled again on the same tile, it is listed there once.
      if (std::none_of(node->UnitsOnHex.begin(), node->UnitsOnHex.end(),
                       [this](const UnitHandle& u) { return u == static_cast<IMapUnit*>(this); }))
        node->UnitsOnHex.emplace_back(this);
    }
  }
  if (auto* sphere = _sphereCollider.Get()) sphere->setEnabled(true);
}

void BaseUnit::OnDestroy() {
  _subscription.Dispose();
  // Cancels the waits that would otherwise resume and write to this object after it is gone.
  _gameStopCts.Cancel();
  _healthBarCts.reset();
}

// Call it after OnEnable has found the tile. It picks the side's model and layer, and reads the
// levels from the save for the player or from the live brain for the opponent. If that source is
// missing, the default levels stay.
void BaseUnit::SetTeam(bool isPlayer) {
  _isPlayer = isPlayer;
  if (HexNodeBehaviour* node = _placedHexNode.Get())
    node->AddStructureToGraph(isPlayer);
  else
    engine::Log::Error("[BaseUnit] {0} stands on no tile; its map puts the base marker off the tiles", name());
  // Update does nothing until this is set.
  _isPlaced = true;
  if (engine::Object* cut = _navMeshCutObj.Get()) cut->SetActive(true);
  if (engine::Object* o = PlayerBuilding.Get()) o->SetActive(isPlayer);
  if (engine::Object* o = EnemyBuilding.Get()) o->SetActive(!isPlayer);
  SetLayerRecursively::Apply(
      gameObject(), engine::Layers::NameToLayer(isPlayer ? Constants::LayerPlayerBaseUnit : Constants::LayerAIBaseUnit));

  BaseUnitLevels levels;
  if (!isPlayer) {
    AIManager* manager = _aiManager.Get();
    AIBrainBehaviour* live = manager ? manager->AIBrain.Get() : nullptr;
    if (const AIBrain* brain = live ? live->Brain.get() : nullptr)
      levels = {brain->BaseResourceGenerationIndex, brain->BaseHealthIndex, brain->BaseAttackIndex};
  } else {
    LocalDB* db = Save();
    const Quorvane::GameData* data = db ? db->GameData() : nullptr;
    levels = data ? BaseUnitLevels{data->CurrentBaseCoinGenProgress, data->CurrentBaseHealthProgress,
                                   data->CurrentBaseAttackProgress}
                  : BaseUnitLevels{};
  }
  // Levels beyond the data (a stale save, a stronger brain) play on at the last level the data has.
  const auto& p = _baseUnitProps;
  ResourceGenerationLevel = LevelTable::Clamp(levels.ResourceGeneration, p.ResourceGenerationCooldowns.size(),
                                              kName, "ResourceGenerationCooldowns");
  HealthLevel = LevelTable::Clamp(levels.Health, p.HealthAmounts.size(), kName, "HealthAmounts");
  AttackLevel = LevelTable::Clamp(levels.Attack, p.AttackAmounts.size(), kName, "AttackAmounts");
  // Read after the clamp, so the base starts with the full amount of a level that the data has.
  CurrentHealth = p.HealthAmountAt(HealthLevel);
}

void BaseUnit::OnGameStart(const GameStartEvent&) {
  // No income or shooting comes back once the match is decided.
  if (_matchState && _matchState->IsOver()) return;
  _isGameStarted = true;
}
void BaseUnit::OnGameWon(const GameWonEvent&) { _isGameStarted = false; }
void BaseUnit::OnGameLost(const GameLostEvent&) { _isGameStarted = false; }

// Keeps the base out of target finding for the cool-off time, then lets it be picked. The wait
// ends early with the token that OnDestroy cancels.
engine::Task<> BaseUnit::SetAvailableForTargetAssignmentAsync() {
  co_await engine::Delay(kTargetCoolOff, _gameStopCts.Token());
  _shouldSkipInTargetFindingManager = false;
}

void BaseUnit::OnUnitDestroy(const Events::UnitDestroyEvent& e) {
  // Compares lives, not only objects, since a pooled unit can come back as a new one. An event
  // whose unit is already gone also clears the target, as it can't be told apart from it.
  if (e.Unit.Get() && !(e.Unit.LifeOf() == _targetUnit.LifeOf())) return;
  _targetUnit.Reset();
  // Dead is final; going back to Idle would let DestroyBase run a second time.
  if (_currentState != State::Dead) _currentState = State::Idle;
}

void BaseUnit::Update() {
  if (!_isGameStarted || !_isPlaced) return;
  const float dt = world().time().deltaTime();
  if (_baseUnitProps.CanGenerateResource) {
    const float cooldown = ResourceCooldown();
    _resourceGeneration.Current += dt;
    // Only the player's income has a progress display. The cooldown check prevents a division by
    // zero.
    if (GameResourceManager* resources = _gameResourceManager.Get(); resources && _isPlayer && cooldown > 0)
      resources->UpdateProgress(_resourceGeneration.Current / cooldown);
    if (_resourceGeneration.TryFire(dt, cooldown)) GenerateResource();
  }
  if (_currentState == State::Attack) {
    _currentAttackTime += dt;
    // Two gates hold back the next shot: the time counted here and the flag that EndCooldown
    // clears.
    if (!_isInCooldown && _currentAttackTime >= _baseUnitProps.AttackCooldown) {
      // The timer restarts even if the shot fails. With a cooldown of 2 seconds, a failed shot is
      // tried again 2 seconds later, not in the next frame.
      _lastAttackTime = _currentAttackTime = 0;
      if (Attack()) EndCooldown().TiedTo(_gameStopCts.Token()).Forget();
    }
  } else if (_currentState == State::Idle) {
    // Time spent idle doesn't count, so the first shot comes a full AttackCooldown after a target
    // is in range.
    _currentAttackTime = 0;
    IMapUnit* target = _targetUnit.Get();
    if (target && _baseUnitProps.CanShoot &&
        engine::Vector3::Distance(target->transform().position(), transform().position()) <= _baseUnitProps.Range)
      _currentState = State::Attack;
  }
}

void BaseUnit::GenerateResource() {
  GameResourceManager* resources = _gameResourceManager.Get();
  if (!resources) return;
  (_isPlayer ? resources->PlayerResourceAmount : resources->AIResourceAmount) += _baseUnitProps.ResourceAmount;
}

// Tells the caller whether to start the cooldown. A missing target counts as true, so the cooldown
// runs then as well.
bool BaseUnit::Attack() {
  IMapUnit* target = _targetUnit.Get();
  if (!target) return true;
  engine::Vector3 t = target->transform().position();
  engine::Object* muzzle = _projectilePoint.Get();
  engine::Vector3 m = muzzle ? muzzle->transform().position() : transform().position();
  // Height is dropped so that the shot turns only around the vertical axis. A target straight
  // above or below the muzzle leaves a zero vector, which has no direction to look in, hence the
  // identity rotation.
  engine::Vector3 flat{t.x - m.x, 0, t.z - m.z};
  StructureShot shot;
  shot.ProjectileKey = _baseUnitProps.ProjectileAssetReference;
  shot.Muzzle = m;
  shot.Rotation = flat.SqrMagnitude() > 0 ? engine::Quaternion::LookRotation(flat) : engine::Quaternion::Identity();
  shot.Target = _targetUnit;
  shot.CanAreaDamage = _baseUnitProps.CanAreaDamage;
  shot.Damage = _baseUnitProps.AttackAmountAt(AttackLevel);
  shot.AreaDamage = _baseUnitProps.AreaDamage;
  shot.AreaRadius = _baseUnitProps.AreaRadius;
  return _links.Shoot(*this, shot, _isPlayer, _areaDamage.Get());
}

engine::Task<> BaseUnit::EndCooldown() {
  _isInCooldown = true;
  // The token ties the wait to this object, because the line after it writes to a member.
  co_await engine::Delay(_baseUnitProps.AttackCooldown, _gameStopCts.Token());
  _isInCooldown = false;
}

void BaseUnit::SetHealthBarShown(bool on) {
  if (auto* bar = HealthBar.Get()) bar->gameObject().SetActive(on);
}

void BaseUnit::GetHit(UnitHandle /*attacker*/, float damage) {
  // Each hit gets its own source, and the hide timer started at the end of this method takes its
  // token from it.
  _healthBarCts = std::make_unique<engine::CancellationSource>();
  CurrentHealth -= damage;
  Quorvane::HealthBar* bar = HealthBar.Get();
  if (CurrentHealth <= 0) {
    DestroyBase();
    SetHealthBarShown(true);
    if (bar) bar->Die(HealthLevel, _isPlayer, false, engine::Vector3::Zero());
  } else {
    // Shown before it is filled: switching the bar on resets it to full in its OnEnable, so the
    // other order would lose the new share.
    SetHealthBarShown(true);
    if (bar)
      bar->UpdateFill(CurrentHealth / _baseUnitProps.HealthAmountAt(HealthLevel), HealthLevel, _isPlayer, true,
                      _healthBarOffset, false, engine::Vector3::Zero());
  }
  DisableHealthBar(_healthBarCts->Token()).Forget();
}

engine::Task<> BaseUnit::DisableHealthBar(engine::CancellationToken token) {
  co_await engine::Delay(kHealthBarHideDelay, token);
  SetHealthBarShown(false);
}

void BaseUnit::DestroyBase() {
  // Further hits on a fallen base end here, so the result is published once.
  if (_currentState == State::Dead) return;
  if (HexNodeBehaviour* node = _placedHexNode.Get())
    std::erase_if(node->UnitsOnHex, [this](const UnitHandle& u) { return u.Raw() == this || !u; });
  // Set before publishing, so a listener that hits the base again in response is turned away by
  // the check above.
  _currentState = State::Dead;
  if (_unitDestroyEventPublisher) _unitDestroyEventPublisher->Publish(Events::UnitDestroyEvent{UnitHandle(this)});
  // The player's base falling loses the match; the opponent's falling wins it.
  if (_isPlayer) {
    if (_gameLostEventPublisher) _gameLostEventPublisher->Publish(GameLostEvent{});
  } else if (_gameWonEventPublisher) {
    _gameWonEventPublisher->Publish(GameWonEvent{});
  }
  // Comes last, so that listeners to the events above still receive a handle to a live base.
  world().Destroy(gameObject());
}

}  // namespace Quorvane
