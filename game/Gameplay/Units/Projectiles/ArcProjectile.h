#pragma once
#include "Gameplay/Units/Projectiles/Projectile.h"

namespace Quorvane {

// A shot on a parabola from its launch point to the target's pivot, ArcHeight above the straight
// line at half time. The flight time follows the distance to the target as it moves.
class ArcProjectile : public Projectile {
 public:
  static constexpr float kMinTravelTime = 0.01f;

  using Projectile::Projectile;

  void SetPool(ProjectilePool* pool) override;
  void SetTarget(UnitHandle owner, engine::Object& target, bool canAreaDamage, Quorvane::AreaDamage* areaDamageCmp,
                 bool isPlayerTeam) override;
  void Update() override;
  void OnReached(bool canSpawnFxOnReach) override;
  void SetHitDetails(UnitHandle targetUnit, float damage, float areaDamage, float areaRadius) override;
  void SetHitWallDetails(HexNodeBehaviour& hexNode, int wallIndex, float damage, float areaDamage,
                         float areaRadius) override;

  float TravelTime() const { return _travelTime; }
  float Elapsed() const { return _elapsed; }

 private:
  void Move(engine::Vector3 position, bool canSpawnFxOnReach);

  engine::Handle<engine::Object> _targetTransform;
  engine::Vector3 _startPos;
  float _travelTime = 0;
  float _elapsed = 0;
  float _arcHeight = 0;
  float _speed = 0;
};

}  // namespace Quorvane
