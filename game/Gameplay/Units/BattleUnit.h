#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Gameplay/Interfaces/IBattleUnit.h"
#include "Gameplay/Interfaces/IStructureUnit.h"
#include "Gameplay/Interfaces/MapUnitFields.h"
#include "Gameplay/Units/BattleUnitProps.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/broker.h"
#include "engine/messaging/subscription.h"
#include "engine/nav/nav_graph.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace engine {
class AudioClip;
class MeshRenderer;
class NavAgent;
class Object;
}  // namespace engine

namespace Quorvane {

class AreaDamage;
class BattleUnitAnimationController;
class FxPool;
class HealthBar;
class HexGraph;
class HexNodeBehaviour;
class MapManager;
class ProjectilePool;
struct GameLostEvent;
struct GameWonEvent;
namespace Events {
struct UnitCreateEvent;
struct UnitDestroyEvent;
}  // namespace Events

// A walking unit of either side. Taken from its side's pool, given a side and a position, then
// placed: it registers on the tile under it, gets targets from target finding, walks its side's
// navigation graph capturing the tiles it crosses, attacks with melee hits or pooled projectiles,
// and on death announces itself and goes back to its pool.
class BattleUnit : public MapUnitFields<IBattleUnit>, public engine::Injectable, public engine::ContactListener {
 public:
  static constexpr float kSoundVolume = 0.25f;
  static constexpr float kPlacementWait = 0.8f;
  static constexpr float kSpawnGrace = 2;
  static constexpr float kTargetCoolOff = 0.25f;
  // A building farther than this along the current path is attacked through its walls.
  static constexpr float kMaxPathToBuilding = 7.5f;
  static constexpr float kAttackReachSlack = 0.2f;
  static constexpr const char* kBlobShadowName = "BlobShadow";

  BattleUnit();

  // Designer data of the template; the id, log switch and Placed/Hover events are in MapUnitFields.
  std::shared_ptr<engine::AudioClip> HitSound;
  std::shared_ptr<engine::AudioClip> SpawnSound;
  Quorvane::BattleUnitProps _battleUnitProps;
  engine::Handle<engine::Object> _projectilePoint;
  engine::Vector3 _healthBarOffset{0, 2, 0};
  std::string Note = "Don't modify below.";
  engine::Handle<engine::Object> _blobShadow;
  // Layers the downward tile ray passes through.
  engine::LayerMask _unitLayer;

  float CurrentHealth = 0;
  // Given by the pool when the unit is made.
  engine::Handle<Quorvane::HealthBar> HealthBar;
  // The building whose wall is the current target.
  engine::Handle<engine::Object> TargetStructureUnit;

  const Quorvane::BattleUnitProps& BattleUnitProps() const { return _battleUnitProps; }
  Quorvane::HexGraph* HexGraph() const { return _hexGraph.Get(); }
  engine::NavAgent* FollowerAgent() const { return Own(_followerAgent); }
  // The destination the agent walks to (a target object it follows), or null.
  engine::Object* Destination() const { return _destination.Get(); }
  void SetDestination(engine::Object* target);
  void ClearDestination() { SetDestination(nullptr); }
  // What the unit attacks and faces: a unit, a building or a wall object.
  engine::Object* TargetObject() const { return _targetUnit.Get(); }
  HexNodeBehaviour* LastPlacedHexNode() const { return _lastPlacedHexNode.Get(); }
  bool IsGameEnded() const { return _isGameEnded; }
  bool IsAgentActivated() const { return _isAgentActivated; }
  bool IsPassed2SecondsAfterSpawn() const { return _isPassed2SecondsAfterSpawn; }
  bool IsGoingToAttackWall() const { return _isGoingToAttackWall; }
  int SelectedTargetWallIndex() const { return _selectedTargetWallIndex; }
  engine::SphereCollider* TriggerSphere() const { return Own(_sphereCollider); }

  // Placement, started and not awaited: unless immediateSpawn, a 0.8 s wait first; the unit
  // becomes active, and one frame later is announced and starts.
  engine::Task<> PlaceUnit(bool immediateSpawn);
  // Registers the unit on the tile under it.
  void PlaceToHexNode();

  // IMapUnit.
  UnitHandle Target() const override;
  const std::string& Name() const override { return _battleUnitProps.Name; }
  bool IsStructure() const override { return false; }
  bool CanAttackToOnlyStructures() const override { return _battleUnitProps.CanAttackOnlyStructures; }
  void SetTargetUnit(UnitHandle targetUnit, bool shouldWorkImmediately) override;
  void GetHit(UnitHandle attacker, float damage) override;
  void RaycastToHex() override;
  void SetActivatedPosition(engine::Vector3 position) override;
  void SetGhostPosition(engine::Vector3 /*position*/) override {}
  float Cost() const override { return _battleUnitProps.Cost; }
  float XOffset() const override { return _battleUnitProps.XOffset; }
  float YOffset() const override { return _battleUnitProps.YOffset; }
  engine::Vector3 Scale() const override { return _battleUnitProps.Scale; }
  float LockedXOffset() const override { return _battleUnitProps.LockedXOffset; }
  float LockedYOffset() const override { return _battleUnitProps.LockedYOffset; }
  engine::Vector3 LockedScale() const override { return _battleUnitProps.LockedScale; }
  engine::Sprite Thumbnail() const override;
  engine::Sprite LockedThumbnail() const override;
  engine::Sprite CardFrame() const override;
  engine::Sprite InnerBg() const override;
  engine::Sprite LevelSprite() const override;
  int MaxLevel() const override { return _battleUnitProps.MaxLevel; }
  engine::Sprite CardFrameInUI() const override;
  engine::Sprite InnerBgInUI() const override;
  void SetTeam(bool isPlayer) override;
  State CurrentState() const override { return _currentState; }
  engine::Task<> SetAvailableForTargetAssignmentAsync() override;

  // Contacts of the trigger sphere and of the unit's body.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collider& other) override;

  // Lifecycle.
  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Life cycle and movement (BattleUnit.cpp).
  void DisableAgent();
  void ExecuteIdleState();
  void ExecuteFollowState();
  void SwitchToIdleState(bool resetTargetFindingBooleans);
  void SwitchToFollowState();
  void SwitchToAttackState();
  void SwitchToDeadState();
  void OnGameEnd();
  void OnUnitDestroy(const Events::UnitDestroyEvent& e);
  void Unregister();
  HexNodeBehaviour* TileBelow() const;
  bool FairCoin();
  engine::Task<> SetIsPassed2SecondsAfterSpawnToTrueAsync(engine::CancellationToken token);
  engine::Task<> ReturnToPoolAsync();

  // What goes through the pools and projectiles (BattleUnitShots.cpp).
  void ConstructShots(const engine::Resolver& resolver);
  void FindAreaDamage();
  void ReturnToPool();
  void DamageToArea();
  void FireAtUnit(IMapUnit& target);
  void FireAtWall(HexNodeBehaviour& tile);

  // Targeting and attack (BattleUnitAttack.cpp).
  void SetTargetAsStructureUnit(IStructureUnit& structureUnit);
  void SetTargetAsWall(IStructureUnit& structureUnit);
  void FindAndSetTargetAsClosestWall(IStructureUnit& structureUnit);
  void SetTargetImpl(engine::Object* target, bool overrideAIDestination, engine::Object* aiDestination);
  void ExecuteAttackState();
  void FaceTarget();
  void Attack();
  bool DoesAttackingWallExists() const;
  HexNodeBehaviour* TargetWallTile() const;
  bool TargetGone() const;
  bool DestinationGone() const;
  engine::Task<> EndCooldownAsync(engine::CancellationToken token);
  engine::Task<> EnableHealthBarAsync(engine::CancellationToken token);
  void DisposeHealthBarCts();
  void TryEngageFromCollider(engine::Collider& other);
  float CurrentDamage() const;
  float FullHealth() const;

  template <class... A>
  void LogVerbose(std::string_view format, const A&... args) const;
  // A part of this unit's own object: it lives as long as the unit, through every new life the
  // pool gives the object, so it is reached whatever life its handle was taken in.
  template <class T>
  static T* Own(const engine::Handle<T>& part) {
    return part.LifeOf().OwnerAlive() ? part.Raw() : nullptr;
  }

  State _currentState = State::InPool;
  float _currentTime = 0;
  engine::Handle<engine::Object> _targetUnit;
  engine::Handle<engine::Object> _destination;
  bool _destinationSetterEnabled = false;
  bool _isGoingToAttackWall = false;

  // Injected.
  engine::Handle<ProjectilePool> _projectilePool;
  engine::Handle<MapManager> _mapManager;
  engine::Broker<Events::UnitDestroyEvent>* _unitDestroyEventPublisher = nullptr;
  engine::Broker<Events::UnitCreateEvent>* _unitCreateEventPublisher = nullptr;
  engine::Broker<GameWonEvent>* _gameWonEventSubscriber = nullptr;
  engine::Broker<GameLostEvent>* _gameLostEventSubscriber = nullptr;
  engine::Handle<FxPool> _fxPool;

  engine::CancellationSource _gameStopCts;
  engine::CancellationSource _targetFindingCts;
  engine::CancellationSource _healthBarCts;
  // Ends the waits of one placement, so a unit taken again never sees its former life's timers.
  engine::CancellationSource _lifeCts;
  engine::Handle<engine::NavAgent> _followerAgent;
  std::vector<engine::Handle<engine::MeshRenderer>> _renderers;
  engine::Handle<IStructureUnit> _targetWallsStructure;
  int _selectedTargetWallIndex = 0;
  engine::DisposableBag _subscription;
  engine::Handle<HexNodeBehaviour> _lastPlacedHexNode;
  bool _isGameEnded = false;
  engine::GraphMask _currentGraph = 0;
  engine::Handle<BattleUnitAnimationController> _battleUnitAnimationController;
  bool _isFirstAttackInAttackingLoop = false;
  bool _shouldSwitchToIdleStateAfterCooldown = false;
  bool _isAgentActivated = false;
  engine::Handle<AreaDamage> _areaDamage;
  engine::Handle<engine::SphereCollider> _sphereCollider;
  bool _isPassed2SecondsAfterSpawn = false;
  engine::Handle<Quorvane::HexGraph> _hexGraph;
};

template <class... A>
void BattleUnit::LogVerbose(std::string_view format, const A&... args) const {
  if (_canShowLogs) engine::Log::Info(format, gameObject().name(), args...);
}

}  // namespace Quorvane
