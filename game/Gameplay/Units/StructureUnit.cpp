// Set-up, the side and position calls of a dragged card, placement with its drop animation, and the
// generation of units and resource. Combat and destruction are in StructureUnitCombat.cpp.
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitParts.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "Core/AudioManager.h"
#include "Core/Utils/Constants.h"
#include "Core/Utils/SetLayerRecursively.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Effects/UnitSpawnTrail.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/Spawns/SpawnProgress.h"
#include "Gameplay/Units/Animations/StructureUnitAnimationController.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "Gameplay/Units/StructureUnitLinks.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"

namespace Quorvane {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Ease-out-back with the usual overshoot, unclamped.
float OutBack(float p) {
  // With u running from -1 to 0, p = 0 gives 1 - 2.70158 + 1.70158 = 0 and p = 1 gives 1. In
  // between the curve rises to about 1.1, near p = 0.58, before it comes back.
  float u = p - 1;
  return 1 + 2.70158f * u * u * u + 1.70158f * u * u;
}

// Does not clamp t, so callers that must not pass b limit it themselves.
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }

// A vector as the logs write it: "(x, y, z)" with two decimals.
std::string VectorText(engine::Vector3 v) {
  char text[96];
  // Very large coordinates are cut off at the end of the buffer instead of running past it.
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return text;
}

engine::Vector3 Mul(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

StructureUnit::StructureUnit() {
  // TryPlaceUnit inverts this mask, so its ray passes through units of both sides and reaches the
  // ground below them.
  _unitLayer = engine::Layers::Mask(Constants::LayerPlayerBattleUnit, Constants::LayerAIBattleUnit,
                                    Constants::LayerPlayerStructureUnit, Constants::LayerAIStructureUnit,
                                    Constants::LayerPlayerBaseUnit, Constants::LayerAIBaseUnit);
}

// Awake subscribes through these brokers and uses _links, so this has to run first. Services taken
// with TryResolve may be absent, and their users test for null.
void StructureUnit::Construct(const engine::Resolver& resolver) {
  _mapManager = resolver.TryResolve<MapManager>();
  _gameResourceManager = resolver.TryResolve<GameResourceManager>();
  _fxPool = resolver.TryResolve<FxPool>();
  _unitDestroyEventPublisher = resolver.TryResolve<engine::Broker<Events::UnitDestroyEvent>>();
  // Publishing and subscribing go through the same broker.
  _unitDestroyEventSubscriber = _unitDestroyEventPublisher;
  _gameWonEventSubscriber = resolver.TryResolve<engine::Broker<GameWonEvent>>();
  _gameLostEventSubscriber = resolver.TryResolve<engine::Broker<GameLostEvent>>();
  _links = StructureUnitLinks::Resolve(resolver);
}

// Spreads the spots evenly on a circle around the building and makes them its children. With count
// 4 and radius 2 the angles are 0, 90, 180 and 270 degrees, giving x/z offsets of (2, 0), (0, 2),
// (-2, 0) and (0, -2). A count of zero or less gives an empty list and never reaches the division.
TransformList StructureUnit::MakeAttackSpots(engine::Object& building, int count, float radius,
                                             const std::string& pointName) {
  TransformList spots;
  if (count <= 0) return spots;
  engine::Vector3 p = building.transform().position();
  for (int i = 0; i < count; ++i) {
    float a = 360.0f / static_cast<float>(count) * static_cast<float>(i) * kDegToRad;
    engine::Object& spot =
        building.world().CreateObjectIn(building.scene(), pointName + "_" + std::to_string(i), &building.transform());
    spot.transform().setPosition({p.x + std::cos(a) * radius, 1.05f, p.z + std::sin(a) * radius});
    spots.emplace_back(&spot);
  }
  return spots;
}

void StructureUnit::Awake() {
  _spotObjects = MakeAttackSpots(gameObject(), _count, _radius, _pointName);
  // Kinematic, because the building is moved through its transform and not by forces.
  gameObject().AddComponent<engine::Rigidbody>().setIsKinematic(true);
  auto& sphere = gameObject().AddComponent<engine::SphereCollider>();
  sphere.setIsTrigger(true);
  sphere.setRadius(4);
  sphere.setCenter({0, 1, 0});
  _sphereCollider = &sphere;
  _areaDamage = _links.AreaDamageOn(gameObject());
  for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>())
    r->receiveShadows = false;
  // The callbacks hold this object's address, so the subscriptions have to end no later than
  // OnDestroy. OnDisable keeps them, which means events still arrive while the building waits
  // inactive.
  if (_unitDestroyEventSubscriber)
    _subscription.Add(_unitDestroyEventSubscriber->Subscribe([this](const auto& e) { OnUnitDestroy(e); }));
  if (_gameWonEventSubscriber)
    _subscription.Add(_gameWonEventSubscriber->Subscribe([this](const auto& e) { OnGameWon(e); }));
  if (_gameLostEventSubscriber)
    _subscription.Add(_gameLostEventSubscriber->Subscribe([this](const auto& e) { OnGameLost(e); }));
  if (_structureUnitProps.IsAnimatedStructureUnit) {
    _animationController = GetComponent<StructureUnitAnimationController>();
    if (auto* anim = OwnPart(_animationController)) {
      anim->Init();
      anim->Idle();
    } else {
      engine::Log::Warning("[StructureUnit] {0} is animated but carries no StructureUnitAnimationController", name());
    }
  }
  if (transform().childCount() > 0) _initialGroundPaddingRot = transform().GetChild(0).rotation();
  // Taken before any drop squashes the building; AnimatePlacementAsync scales from this value and
  // returns to it.
  _originalScale = transform().localScale();
}

// Runs each time the building is enabled and gives it a fresh start. Health follows the level held
// at this moment, so a level set later does not change it here.
void StructureUnit::OnEnable() {
  // The map manager's graph is preferred on each enabling, then the graph already known; the
  // search through the world is the last resort.
  if (MapManager* maps = _mapManager.Get(); maps && maps->HexGraph())
    _hexGraph = maps->HexGraph();
  else if (!_hexGraph)
    _hexGraph = world().FindObjectOfType<Quorvane::HexGraph>();
  CurrentHealth = _structureUnitProps.HealthAt(_currentLevel);
  _currentState = State::Idle;
  // Taken again, it starts free of its former life's cooldown, target and cool-off; the
  // cooldown's wait went with that life.
  _isInCooldown = false;
  _shouldSkipInTargetFindingManager = false;
  _isFirstAttackInAttackingLoop = true;
  _currentAttackTime = _lastAttackTime = 0;
  DropTarget();
  // The spots are listed again in their current life.
  _points.clear();
  for (auto& spot : _spotObjects)
    if (OwnPart(spot)) _points.push_back(spot);
  if (auto* anim = OwnPart(_animationController)) anim->Idle();
  if (auto* sphere = OwnPart(_sphereCollider)) sphere->setEnabled(true);
}

void StructureUnit::OnDisable() {
  // An unfinished drop would go on writing the transform of a building that is no longer in play.
  _dropCts.Cancel();
  if (auto* bar = SpawnProgress.Get()) bar->gameObject().SetActive(false);
  SetHealthBarShown(false);
  _healthBarCts.reset();  // cancels the pending hide
  // Update does nothing while this is false, so a building taken again stays idle until
  // TryPlaceUnit succeeds.
  _isPlaced = false;
  if (engine::Object* cut = OwnPart(_navMeshCutObj)) cut->SetActive(false);
}

void StructureUnit::OnDestroy() {
  _subscription.Dispose();
  _gameStopCts.Cancel();
  _dropCts.Cancel();
  _healthBarCts.reset();
}

// Shows the model of the given side, hides the other one and moves the whole object tree to that
// side's structure layer. The hover event is raised for the player's side only.
void StructureUnit::SetTeam(bool isPlayer) {
  _isPlayer = isPlayer;
  if (engine::Object* o = OwnPart(PlayerBuilding)) o->SetActive(isPlayer);
  if (engine::Object* o = OwnPart(EnemyBuilding)) o->SetActive(!isPlayer);
  SetLayerRecursively::Apply(gameObject(), engine::Layers::NameToLayer(isPlayer ? Constants::LayerPlayerStructureUnit
                                                                                 : Constants::LayerAIStructureUnit));
  if (isPlayer) _hover.Invoke();
}

// Marks the building as a ghost until TryPlaceUnit succeeds.
void StructureUnit::SetActivatedPosition(engine::Vector3 position) {
  IsGhost = true;
  transform().setPosition(position);
}

void StructureUnit::SetGhostPosition(engine::Vector3 position) {
  IsGhost = true;
  transform().setPosition(position);
}

// Casts a ray from one unit above the building straight down and settles it on the hex tile found
// there. The checks that can fail come before the first change, so a false return leaves the
// building as it was and the caller can try again elsewhere.
bool StructureUnit::TryPlaceUnit() {
  engine::RaycastHit hit;
  engine::Physics& physics = world().Service<engine::Physics>();
  if (!physics.Raycast(transform().position() + engine::Vector3(0, 1, 0), engine::Vector3(0, -1, 0), hit, 100,
                       ~_unitLayer))
    return false;
  engine::Object& tile = hit.collider->gameObject();
  // The object hit must both carry the platform tag and have a hex node; either one alone does not
  // make it a place to build.
  HexNodeBehaviour* node = tile.CompareTag(Constants::TagHexPlatform) ? tile.GetComponent<HexNodeBehaviour>() : nullptr;
  if (!node) return false;

  _placedHexNode = node;
  node->UnitsOnHex.emplace_back(this);
  node->AddStructureToGraph(_isPlayer);
  _isPlaced = true;
  _placed.Invoke();
  if (engine::Object* cut = OwnPart(_navMeshCutObj)) cut->SetActive(true);
  // The old source is cancelled to stop an earlier drop, then replaced, since the new animation
  // would otherwise start with a cancelled token.
  _dropCts.Cancel();
  _dropCts = engine::CancellationSource{};
  // Not awaited: the building counts as placed now, while the drop plays for another half second
  // (0.15 s of fall, 0.35 s of settling).
  AnimatePlacementAsync().TiedTo(engine::CancellationToken::Linked(_gameStopCts.Token(), _dropCts.Token())).Forget();
  IsGhost = false;

  const float cooldown = _structureUnitProps.UnitGenerationCooldown;
  // Starts short of a full cooldown by the first delay only, so the first unit does not take a
  // whole cooldown. A cooldown of 10 with a delay of 2 would start at 8 and show the bar at 0.8.
  _unitGeneration.Current = cooldown - kFirstUnitDelay;
  // A kind that makes no units has no cooldown; its hidden bar stays empty rather than infinite.
  if (auto* bar = SpawnProgress.Get()) bar->UpdateFill(cooldown > 0 ? _unitGeneration.Current / cooldown : 0);
  if (AudioManager* audio = AudioManager::Instance) audio->PlayOneShot(SpawnSound, kSoundVolume);
  return true;
}

void StructureUnit::TryEnableSpawnProgress() {
  if (!_structureUnitProps.CanGenerateUnit) return;
  if (auto* bar = SpawnProgress.Get()) {
    bar->gameObject().SetActive(true);
    bar->SetPosition(_isPlayer);
  }
}

// Drops the building from 1.5 above its place to 0.1 below it, then lets it spring back from a
// squashed shape. The final position is read from the transform at the start, so the building must
// already stand where it is to end up.
engine::Task<> StructureUnit::AnimatePlacementAsync() {
  engine::Transform& t = transform();
  const engine::Vector3 finalPosition = t.localPosition();
  const engine::Quaternion finalRotation = engine::Quaternion::Identity();
  const engine::Vector3 start = finalPosition + engine::Vector3(0, 1.5f, 0);
  const engine::Vector3 impact = finalPosition - engine::Vector3(0, 0.1f, 0);
  engine::Random& random = world().random();
  const float tiltZ = random.Range(-15.0f, 15.0f);
  const float tiltY = random.Range(-5.0f, 5.0f);
  const engine::Quaternion startRotation = engine::Quaternion::Euler(0, tiltY, tiltZ);
  // 15 percent wider and 15 percent lower than the normal shape.
  const engine::Vector3 squash = Mul(_originalScale, {1.15f, 0.85f, 1.15f});
  const engine::CancellationToken token = engine::CancellationToken::Linked(_gameStopCts.Token(), _dropCts.Token());
  engine::Time& time = world().time();

  t.setLocalPosition(start);
  t.setLocalRotation(startRotation);

  // Each run applies p = elapsed / duration every frame and ends exactly on p = 1.
  auto run = [&](float duration, auto apply) -> engine::Task<> {
    const double begin = time.time();
    for (;;) {
      float e = static_cast<float>(time.time() - begin);
      // Progress follows the clock and not the number of frames, so one long frame can skip the
      // rest of a run; the call after the loop still brings it to its end.
      if (e >= duration) break;
      apply(e / duration);
      co_await engine::NextFrame(token);
    }
    apply(1.0f);
  };

  // Squaring p makes the fall speed up. Each run is awaited in place, which keeps the locals that
  // its lambdas refer to alive while it is suspended.
  co_await run(0.15f, [&](float p) { t.setLocalPosition(Lerp(start, impact, std::min(p * p, 1.0f))); });
  // Position, rotation and scale settle together, sharing start and length.
  t.setLocalScale(squash);
  // The overshoot carries all three past their goal and back: at b = 1.1 the building is 0.01
  // above its final position and 1.015 times its normal height. The rotation needs the unclamped
  // slerp to follow.
  co_await run(0.35f, [&](float p) {
    float b = OutBack(p);
    t.setLocalPosition(impact + (finalPosition - impact) * b);
    t.setLocalRotation(engine::Quaternion::SlerpUnclamped(startRotation, finalRotation, b));
    t.setLocalScale(squash + (_originalScale - squash) * b);
  });
  // Left to the end so that the bar appears once the building has settled.
  if (SpawnProgress) TryEnableSpawnProgress();
}

void StructureUnit::Update() {
  if (_isGameEnded || !_isPlaced) return;
  const float dt = world().time().deltaTime();
  if (_structureUnitProps.CanFaceToTarget) FaceTarget();
  // A destroyed building sinking away makes nothing more.
  if (_currentState != State::Dead) {
    if (_structureUnitProps.CanGenerateUnit) {
      const float cooldown = _structureUnitProps.UnitGenerationCooldown;
      _unitGeneration.Current += dt;
      if (auto* bar = SpawnProgress.Get(); bar && cooldown > 0) bar->UpdateFill(_unitGeneration.Current / cooldown);
      if (_unitGeneration.TryFire(dt, cooldown)) GenerateUnit();
    }
    if (_structureUnitProps.CanGenerateResource && _resourceGeneration.Tick(dt, _structureUnitProps.ResourceGenerationCooldown))
      GenerateResource();
  }
  // Also reached by a dead building, as only the generation above is skipped for it.
  AttackStateMachine(dt);
}

// Finds the nearest node without a building, measured from the hex this building was placed on.
// Gives null when the graph or that hex is gone, or when no node qualifies.
HexNodeBehaviour* StructureUnit::FindClosestFreeHex_ByDistance() const {
  Quorvane::HexGraph* graph = _hexGraph.Get();
  HexNodeBehaviour* origin = _placedHexNode.Get();
  if (!graph || !origin) return nullptr;
  HexNodeBehaviour* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  // AllNodes holds the dictionary's entries in the order they were entered.
  for (const auto& handle : graph->AllNodes) {
    HexNodeBehaviour* node = handle.Get();
    // The lookup by Id passes over a listed node that the graph no longer holds under its own Id.
    if (!node || node->HasBuilding() || graph->NodeById(node->Id) != node) continue;
    float dx = node->Coords.WorldX - origin->Coords.WorldX;
    float dz = node->Coords.WorldZ - origin->Coords.WorldZ;
    // Squared distances order the nodes just as real ones would, so no root is taken: offsets of 3
    // and 4 compare as 25.
    float d = dx * dx + dz * dz;
    // Being strict, this keeps the earlier entry when two nodes are equally far.
    if (d < bestDistance) {
      bestDistance = d;
      best = node;
    }
  }
  return best;
}

// Takes a unit from the side's pool and places it on the nearest free hex. Without such a hex it
// falls back to the first one on the side's list of structure hexes; with no tile at all, nothing
// is made this time.
void StructureUnit::GenerateUnit() {
  Quorvane::HexGraph* graph = _hexGraph.Get();
  HexNodeBehaviour* tile = FindClosestFreeHex_ByDistance();
  if (!tile && graph) {
    const auto& available =
        _isPlayer ? graph->AvailablePlayerStructureHexNodesList() : graph->AvailableEnemyStructureHexNodesList();
    if (!available.empty()) tile = available.front().Get();
  }
  if (!tile) return;

  // The side is part of the pool key: a UnitReference of "Archer" becomes "PlayerArcher" or
  // "AIArcher".
  const std::string key = std::string(_isPlayer ? "Player" : "AI") + _structureUnitProps.UnitReference;
  engine::Transform* parent = _links.UnitsParent(_isPlayer);
  BattleUnit* unit = StructureUnitLinks::TakeBattleUnit(key, parent, _currentLevel);
  if (!unit) {
    engine::Log::Warning("[StructureUnit] {0} found no pool {1} for the unit it generates", name(), key);
    return;
  }
  const engine::Vector3 position{tile->Coords.WorldX, 1.05f, tile->Coords.WorldZ};
  // Side and position are set before PlaceUnit, which is started without waiting for it to finish.
  unit->SetTeam(_isPlayer);
  unit->SetActivatedPosition(position);
  unit->PlaceUnit(false).Forget();

  // The unit is already on its way here, so a missing effect pool, effect or trail component costs
  // only the visual.
  if (FxPool* fx = _fxPool.Get()) {
    // Without a projectile point the trail starts from the building's own position.
    engine::Object* muzzle = OwnPart(_projectilePoint);
    engine::Vector3 from = muzzle ? muzzle->transform().position() : transform().position();
    if (engine::ParticleSystem* trail = fx->Spawn(Constants::FxTrailFire01, from, engine::Quaternion::Identity()))
      if (auto* flight = trail->GetComponent<UnitSpawnTrail>())
        flight->MoveToTarget(kSpawnTrailSeconds, unit->transform().position());
  }
  if (_canShowLogs) engine::Log::Info("Spawn unit({0}) at {1}", unit->name(), VectorText(position));
}

void StructureUnit::GenerateResource() {
  GameResourceManager* resources = _gameResourceManager.Get();
  if (!resources) return;
  (_isPlayer ? resources->PlayerResourceAmount : resources->AIResourceAmount) += _structureUnitProps.ResourceAmount;
}

engine::Sprite StructureUnit::SpriteOf(const std::string& name) const {
  // An empty name means no sprite, so the library is not asked.
  if (name.empty()) return {};
  return world().Service<engine::SpriteLibrary>().Get(name);
}

// This and the getters below look the sprite up by name on each call and keep nothing.
engine::Sprite StructureUnit::Thumbnail() const { return SpriteOf(_structureUnitProps.Thumbnail); }
engine::Sprite StructureUnit::LockedThumbnail() const { return SpriteOf(_structureUnitProps.DisabledUnitThumbnail); }
engine::Sprite StructureUnit::CardFrame() const { return SpriteOf(_structureUnitProps.CardFrame); }
engine::Sprite StructureUnit::InnerBg() const { return SpriteOf(_structureUnitProps.InnerBg); }
engine::Sprite StructureUnit::LevelSprite() const { return SpriteOf(_structureUnitProps.LevelSprite); }
engine::Sprite StructureUnit::CardFrameInUI() const { return SpriteOf(_structureUnitProps.CardFrameInUI); }
engine::Sprite StructureUnit::InnerBgInUI() const { return SpriteOf(_structureUnitProps.InnerBgInUI); }

}  // namespace Quorvane
