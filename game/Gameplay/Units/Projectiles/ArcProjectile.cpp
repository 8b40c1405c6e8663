/*
 * Flies a shot along a parabola by elapsed time, where the base class advances it by a step per
 * frame. SetTarget takes the shot's current position as the launch point, so the shot must already
 * stand at the muzzle. Update then picks the end point, and Move places the shot and reports its
 * arrival. Hit details and the arrival itself are left to the base.
 */
#include "Gameplay/Units/Projectiles/ArcProjectile.h"

#include <algorithm>

#include "engine/core/object.h"

namespace Quorvane {

void ArcProjectile::SetPool(ProjectilePool* pool) { Projectile::SetPool(pool); }

void ArcProjectile::SetTarget(UnitHandle owner, engine::Object& target, bool canAreaDamage,
                              Quorvane::AreaDamage* areaDamageCmp, bool isPlayerTeam) {
  // Also stores _targetPos, the place Update falls back to when the target is gone.
  Projectile::SetTarget(owner, target, canAreaDamage, areaDamageCmp, isPlayerTeam);
  _targetTransform = &target;
  _startPos = transform().position();
  // A pooled shot may fly again, so the time of its last flight has to be cleared.
  _elapsed = 0;
  _arcHeight = _projectileProps.ArcHeight;
  _speed = _projectileProps.Speed;
  _travelTime = _speed > 0 ? (_startPos - target.transform().position()).Magnitude() / _speed : kMinTravelTime;
}

void ArcProjectile::Update() {
  engine::Object* target = _targetTransform.Get();
  // A dead target that is still there is followed; one gone or inactive leaves its launch place.
  if (!target || !target->activeInHierarchy())
    Move(_targetPos, true);
  else
    Move(target->transform().position(), true);
}

void ArcProjectile::Move(engine::Vector3 position, bool canSpawnFxOnReach) {
  const float distance = (_startPos - position).Magnitude();
  // Distance 10 at speed 5 takes 2 seconds. The minimum keeps the division below from dividing by
  // zero when the target stands at the launch point or the speed is 0.
  _travelTime = std::max(_speed > 0 ? distance / _speed : 0.0f, kMinTravelTime);
  _elapsed += world().time().deltaTime();
  const float t = std::clamp(_elapsed / _travelTime, 0.0f, 1.0f);
  // The added height is 0 at both ends and ArcHeight at t = 0.5; with ArcHeight 3, t = 0.25 gives
  // 4 * 3 * 0.25 * 0.75 = 2.25.
  const engine::Vector3 next = _startPos + (position - _startPos) * t + engine::Vector3{0, 4 * _arcHeight * t * (1 - t), 0};
  transform().setPosition(next);
  PutShadowUnder(next);
  if (t >= 1) OnReached(canSpawnFxOnReach);
}

void ArcProjectile::OnReached(bool canSpawnFxOnReach) { Projectile::OnReached(canSpawnFxOnReach); }

void ArcProjectile::SetHitDetails(UnitHandle targetUnit, float damage, float areaDamage, float areaRadius) {
  Projectile::SetHitDetails(targetUnit, damage, areaDamage, areaRadius);
}

void ArcProjectile::SetHitWallDetails(HexNodeBehaviour& hexNode, int wallIndex, float damage, float areaDamage,
                                      float areaRadius) {
  Projectile::SetHitWallDetails(hexNode, wallIndex, damage, areaDamage, areaRadius);
}

}  // namespace Quorvane
