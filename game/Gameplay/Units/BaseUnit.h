#pragma once
#include <memory>
#include <string>

#include "Gameplay/Interfaces/IBaseUnit.h"
#include "Gameplay/Interfaces/MapUnitFields.h"
#include "Gameplay/Units/BaseUnitProps.h"
#include "Gameplay/Units/StructureUnitLinks.h"
#include "Gameplay/Units/StructureUnitTimer.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/math/vector.h"
#include "engine/messaging/broker.h"
#include "engine/messaging/subscription.h"
#include "engine/physics/layers.h"

namespace engine {
class SphereCollider;
}

namespace Quorvane {

class AIManager;

class AreaDamage;
class GameResourceManager;
class HealthBar;
class HealthBarCanvas;
class HexGraph;
class HexNodeBehaviour;
class LocalDB;
class MapManager;
class MatchState;
struct GameLostEvent;
struct GameStartEvent;
struct GameWonEvent;
namespace Events {
struct UnitDestroyEvent;
}

// The upgrade levels of a headquarters' three tracks, 0-based.
struct BaseUnitLevels {
  int ResourceGeneration = 0;
  int Health = 0;
  int Attack = 0;
};

// A side's headquarters, created with the map and never pooled. Between GameStartEvent and the end
// of the match it earns resource at the interval of its upgrade level and shoots at the targets it
// is handed. Its destruction ends the match: the player's publishes GameLostEvent, the opponent's
// GameWonEvent.
class BaseUnit : public MapUnitFields<IBaseUnit>, public engine::Injectable {
 public:
  static constexpr float kTargetCoolOff = 0.1f;
  static constexpr float kHealthBarHideDelay = 1.5f;
  // The first match starts with the resource bar three quarters full.
  static constexpr float kTutorialHeadStart = 0.75f;

  BaseUnit();

  // Designer data of the template; the id, log switch and Placed/Hover events are in MapUnitFields.
  BaseUnitProps _baseUnitProps;
  engine::Handle<engine::Object> _projectilePoint;
  engine::Vector3 _healthBarOffset{0, 2, 0};
  float _radius = 2;
  int _count = 8;
  std::string Note = "Don't modify below.";
  std::string _pointName = "Point";
  engine::Handle<engine::Object> PlayerBuilding;
  engine::Handle<engine::Object> EnemyBuilding;
  engine::LayerMask _unitLayer;
  engine::Handle<engine::Object> _navMeshCutObj;

  float CurrentHealth = 0;
  int ResourceGenerationLevel = 0;
  int HealthLevel = 0;
  int AttackLevel = 0;
  engine::Handle<Quorvane::HealthBar> HealthBar;

  const BaseUnitProps& Props() const { return _baseUnitProps; }
  Quorvane::HexGraph* HexGraph() const { return _hexGraph.Get(); }
  bool IsPlaced() const { return _isPlaced; }
  bool IsGameStarted() const { return _isGameStarted; }
  const StructureUnitTimer& ResourceGenerationTimer() const { return _resourceGeneration; }
  // The resource cooldown of the current level.
  float ResourceCooldown() const;

  void GenerateUnit() {}
  void GenerateResource();
  // False when the projectile pool could not serve the shot: no cooldown follows.
  bool Attack();
  engine::Task<> EndCooldown();
  void DestroyBase();
  engine::Task<> DisableHealthBar(engine::CancellationToken token);
  void OnUnitDestroy(const Events::UnitDestroyEvent& e);
  void OnGameStart(const GameStartEvent& e);
  void OnGameWon(const GameWonEvent& e);
  void OnGameLost(const GameLostEvent& e);

  // IMapUnit: fixed answers of a headquarters.
  UnitHandle Target() const override { return _targetUnit; }
  const std::string& Name() const override;
  bool IsStructure() const override { return true; }
  bool CanAttackToOnlyStructures() const override { return false; }
  void SetTargetUnit(UnitHandle targetUnit, bool /*shouldWorkImmediately*/) override { _targetUnit = targetUnit; }
  void GetHit(UnitHandle attacker, float damage) override;
  void RaycastToHex() override {}
  void SetActivatedPosition(engine::Vector3 /*position*/) override {}
  void SetGhostPosition(engine::Vector3 /*position*/) override {}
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
  int MaxLevel() const override { return 10; }
  engine::Sprite CardFrameInUI() const override { return {}; }
  engine::Sprite InnerBgInUI() const override { return {}; }
  void SetTeam(bool isPlayer) override;
  State CurrentState() const override { return _currentState; }
  engine::Task<> SetAvailableForTargetAssignmentAsync() override;

  // IStructureUnit.
  const TransformList& Points() const override { return _points; }
  void SetPoints(TransformList points) override { _points = std::move(points); }
  engine::Handle<HexNodeBehaviour> PlacedHexNode() const override { return _placedHexNode; }

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetHealthBarShown(bool on);
  LocalDB* Save() const;

  engine::Handle<MapManager> _mapManager;
  engine::Handle<GameResourceManager> _gameResourceManager;
  engine::Handle<HealthBarCanvas> _healthBarCanvas;
  engine::Handle<LocalDB> _localDB;
  // Its live brain gives the opponent's levels.
  engine::Handle<AIManager> _aiManager;
  MatchState* _matchState = nullptr;
  StructureUnitLinks _links;
  engine::Broker<Events::UnitDestroyEvent>* _unitDestroyEventPublisher = nullptr;
  engine::Broker<GameWonEvent>* _gameWonEventPublisher = nullptr;
  engine::Broker<GameLostEvent>* _gameLostEventPublisher = nullptr;
  engine::Broker<GameStartEvent>* _gameStartEventSubscriber = nullptr;

  TransformList _points;
  engine::Handle<Quorvane::HexGraph> _hexGraph;
  engine::Handle<HexNodeBehaviour> _placedHexNode;
  engine::Handle<AreaDamage> _areaDamage;
  engine::Handle<engine::SphereCollider> _sphereCollider;
  UnitHandle _targetUnit;
  engine::DisposableBag _subscription;
  engine::CancellationSource _gameStopCts;
  std::unique_ptr<engine::CancellationSource> _healthBarCts;
  State _currentState = State::Idle;
  StructureUnitTimer _resourceGeneration;
  float _lastAttackTime = 0;
  float _currentAttackTime = 0;
  bool _isPlaced = false;
  bool _isGameStarted = false;
};

}  // namespace Quorvane
