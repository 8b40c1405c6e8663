#pragma once
#include <memory>
#include <string>

#include "Gameplay/Interfaces/IMapUnit.h"
#include "Gameplay/Units/Projectiles/ProjectileProps.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "engine/physics/layers.h"

namespace engine {
class AudioClip;
}

namespace Quorvane {

class AreaDamage;
class FxPool;
class HexNodeBehaviour;
class ProjectilePool;

// A pooled shot that flies straight at its target at a constant speed and applies its damage on
// arrival. A shooter calls, in order: ProjectilePool::Get, SetTarget, then SetHitDetails or
// SetHitWallDetails. The launch rotation is kept for the whole flight.
class Projectile : public engine::Component {
 public:
  static constexpr float kSoundVolume = 0.25f;
  static constexpr float kShadowHeight = 1.05f;
  static constexpr float kAimLift = 0.5f;
  static constexpr float kReachDistance = 0.01f;

  Projectile() = default;
  explicit Projectile(Quorvane::ProjectileProps props);

  // Designer data of the template.
  std::shared_ptr<engine::AudioClip> HitSound;
  std::shared_ptr<engine::AudioClip> AreaDamage;
  // The kind's pool key.
  std::string Id;
  engine::Handle<Quorvane::FxPool> FxPool;
  bool DoesHaveFxOnReached = false;
  std::string FxKey;

  const Quorvane::ProjectileProps& ProjectileProps() const { return _projectileProps; }

  virtual void SetPool(ProjectilePool* pool);
  virtual void SetTarget(UnitHandle owner, engine::Object& target, bool canAreaDamage,
                         Quorvane::AreaDamage* areaDamageCmp, bool isPlayerTeam);
  void Update() override;
  virtual void OnReached(bool canSpawnFxOnReach);
  virtual void SetHitDetails(UnitHandle targetUnit, float damage, float areaDamage, float areaRadius);
  virtual void SetHitWallDetails(HexNodeBehaviour& hexNode, int wallIndex, float damage, float areaDamage,
                                 float areaRadius);

  void Awake() override;

  // A template of the kind: the projectile (the arc kind when the data says so) over a ground
  // shadow child, named by the key.
  static engine::Template MakeTemplate(const Quorvane::ProjectileProps& props);

 protected:
  void Move(engine::Vector3 position, bool canSpawnFxOnReach);
  void PutShadowUnder(engine::Vector3 position);

  Quorvane::ProjectileProps _projectileProps;
  engine::Handle<engine::Object> _target;
  engine::Handle<ProjectilePool> _pool;
  UnitHandle _targetUnit;
  float _damage = 0;
  bool _isHittingWall = false;
  engine::Handle<HexNodeBehaviour> _hexNode;
  int _wallIndex = 0;
  engine::Handle<engine::Object> _blobShadow;
  bool _canAreaDamage = false;
  float _areaRadius = 0;
  float _areaDamage = 0;
  engine::Handle<Quorvane::AreaDamage> _areaDamageCmp;
  // The explosion's layers, taken at launch: the blast happens even if the shooter is gone by then.
  engine::LayerMask _areaDamageMask;
  bool _hasAreaDamageCmp = false;
  bool _isPlayerTeam = false;
  UnitHandle _owner;
  engine::Vector3 _targetPos;
};

}  // namespace Quorvane
