#pragma once
#include <memory>
#include <string>

#include "Gameplay/Interfaces/IStructureUnit.h"
#include "Gameplay/Interfaces/MapUnitFields.h"
#include "Gameplay/Units/StructureUnitLinks.h"
#include "Gameplay/Units/StructureUnitProps.h"
#include "Gameplay/Units/StructureUnitTimer.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/messaging/broker.h"
#include "engine/messaging/subscription.h"
#include "engine/physics/layers.h"

namespace engine {
class AudioClip;
class SphereCollider;
}  // namespace engine

namespace Quorvane {

class AreaDamage;
class FxPool;
class GameResourceManager;
class HealthBar;
class HexGraph;
class HexNodeBehaviour;
class MapManager;
class SpawnProgress;
class StructureUnitAnimationController;
struct GameLostEvent;
struct GameWonEvent;
namespace Events {
struct UnitDestroyEvent;
}

// A building placed from a card onto a free building tile of its side. Once placed it raises walls
// through its tile and, as its props decide, keeps producing walking units, adds resource to its
// side and shoots at the targets target finding hands it. Recycled by its side's StructureUnitPool.
// Calling order of its callers: take from the pool, SetTeam, position calls, enable, TryPlaceUnit.
class StructureUnit : public MapUnitFields<IStructureUnit>, public engine::Injectable {
 public:
  static constexpr float kSoundVolume = 0.25f;
  // Seconds before the first generated unit, whatever the kind's cooldown.
  static constexpr float kFirstUnitDelay = 3;
  static constexpr float kTargetCoolOff = 0.1f;
  static constexpr float kHealthBarHideDelay = 1.5f;
  static constexpr float kSinkDepth = 3;
  static constexpr float kSinkSeconds = 0.5f;
  static constexpr float kSpawnTrailSeconds = 0.8f;
  static constexpr const char* kDestroyFx = "StructureDestroy";

  StructureUnit();

  // Designer data of the template; the id, log switch and Placed/Hover events are in MapUnitFields.
  std::shared_ptr<engine::AudioClip> SpawnSound;
  std::shared_ptr<engine::AudioClip> DestroySound;
  Quorvane::StructureUnitProps _structureUnitProps;
  engine::Handle<engine::Object> _projectilePoint;
  engine::Vector3 _healthBarOffset{0, 2, 0};
  float _radius = 2;
  int _count = 8;
  std::string Note = "Don't modify below.";
  std::string _pointName = "Point";
  engine::Handle<engine::Object> PlayerBuilding;
  engine::Handle<engine::Object> EnemyBuilding;
  // Layers the downward tile ray passes through.
  engine::LayerMask _unitLayer;
  // Cuts the footprint out of the navigation graphs while active.
  engine::Handle<engine::Object> _navMeshCutObj;

  float CurrentHealth = 0;
  bool IsGhost = false;
  // Given by the pool when the structure is made.
  engine::Handle<Quorvane::SpawnProgress> SpawnProgress;
  engine::Handle<Quorvane::HealthBar> HealthBar;

  const Quorvane::StructureUnitProps& StructureUnitProps() const { return _structureUnitProps; }
  Quorvane::HexGraph* HexGraph() const { return _hexGraph.Get(); }
  engine::Object* TargetUnit() const { return _targetTransform.Get(); }
  bool IsPlaced() const { return _isPlaced; }
  bool IsGameEnded() const { return _isGameEnded; }
  engine::SphereCollider* TriggerSphere();
  const StructureUnitTimer& UnitGenerationTimer() const { return _unitGeneration; }
  const StructureUnitTimer& ResourceGenerationTimer() const { return _resourceGeneration; }

  // Places the structure on the tile below it; false, changing nothing, when no tile is there.
  bool TryPlaceUnit();
  void TryEnableSpawnProgress();
  void GenerateUnit();
  void GenerateResource();
  // The nearest tile without a building, by distance from this structure's tile; the first of
  // equals in the map's order wins; null when every tile has a building.
  HexNodeBehaviour* FindClosestFreeHex_ByDistance() const;
  engine::Task<> AnimatePlacementAsync();

  // Combat and destruction.
  void FaceTarget();
  void Attack();
  engine::Task<> EndCooldown();
  void DestroyStructure();
  engine::Task<> DisableHealthBar(engine::CancellationToken token);
  void OnUnitDestroy(const Events::UnitDestroyEvent& e);
  void OnGameWon(const GameWonEvent& e);
  void OnGameLost(const GameLostEvent& e);

  // The attack spots of a building: count children named "{pointName}_{i}", radius out from the
  // building's position of the moment, every 360 / count degrees, at walking-unit height.
  static TransformList MakeAttackSpots(engine::Object& building, int count, float radius,
                                       const std::string& pointName);

  // IMapUnit.
  UnitHandle Target() const override { return _targetUnit; }
  const std::string& Name() const override { return _structureUnitProps.Name; }
  bool IsStructure() const override { return true; }
  bool CanAttackToOnlyStructures() const override { return false; }
  void SetTargetUnit(UnitHandle targetUnit, bool shouldWorkImmediately) override;
  void GetHit(UnitHandle attacker, float damage) override;
  void RaycastToHex() override {}
  void SetActivatedPosition(engine::Vector3 position) override;
  void SetGhostPosition(engine::Vector3 position) override;
  float Cost() const override { return _structureUnitProps.Cost; }
  float XOffset() const override { return _structureUnitProps.XOffset; }
  float YOffset() const override { return _structureUnitProps.YOffset; }
  engine::Vector3 Scale() const override { return _structureUnitProps.Scale; }
  float LockedXOffset() const override { return _structureUnitProps.LockedXOffset; }
  float LockedYOffset() const override { return _structureUnitProps.LockedYOffset; }
  engine::Vector3 LockedScale() const override { return _structureUnitProps.LockedScale; }
  engine::Sprite Thumbnail() const override;
  engine::Sprite LockedThumbnail() const override;
  engine::Sprite CardFrame() const override;
  engine::Sprite InnerBg() const override;
  engine::Sprite LevelSprite() const override;
  int MaxLevel() const override { return _structureUnitProps.MaxLevel; }
  engine::Sprite CardFrameInUI() const override;
  engine::Sprite InnerBgInUI() const override;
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
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void AttackStateMachine(float deltaTime);
  void SetIdleAnimation();
  void DropTarget();
  void ReturnToPool();
  void SetHealthBarShown(bool on);
  engine::Sprite SpriteOf(const std::string& name) const;

  // Injected.
  engine::Handle<MapManager> _mapManager;
  engine::Handle<GameResourceManager> _gameResourceManager;
  // The projectile pool, the units' parents and the unit pools.
  StructureUnitLinks _links;
  engine::Handle<FxPool> _fxPool;
  engine::Broker<Events::UnitDestroyEvent>* _unitDestroyEventPublisher = nullptr;
  engine::Broker<Events::UnitDestroyEvent>* _unitDestroyEventSubscriber = nullptr;
  engine::Broker<GameWonEvent>* _gameWonEventSubscriber = nullptr;
  engine::Broker<GameLostEvent>* _gameLostEventSubscriber = nullptr;

  TransformList _points;
  // The spot objects, kept so a structure taken again offers the same ones.
  TransformList _spotObjects;
  engine::Handle<Quorvane::HexGraph> _hexGraph;
  engine::Handle<HexNodeBehaviour> _placedHexNode;
  engine::Handle<StructureUnitAnimationController> _animationController;
  engine::Handle<AreaDamage> _areaDamage;
  engine::Handle<engine::SphereCollider> _sphereCollider;
  UnitHandle _targetUnit;
  engine::Handle<engine::Object> _targetTransform;
  engine::DisposableBag _subscription;
  engine::CancellationSource _gameStopCts;
  // Ends the drop animation of one placement: disabled or destroyed mid-drop, the building stays put.
  engine::CancellationSource _dropCts;
  std::unique_ptr<engine::CancellationSource> _healthBarCts;
  engine::Vector3 _originalScale{1, 1, 1};
  engine::Quaternion _initialGroundPaddingRot;
  State _currentState = State::Idle;
  StructureUnitTimer _unitGeneration;
  StructureUnitTimer _resourceGeneration;
  float _lastAttackTime = 0;
  float _currentAttackTime = 0;
  bool _isPlaced = false;
  bool _isGameEnded = false;
  bool _isFirstAttackInAttackingLoop = true;
};

}  // namespace Quorvane
