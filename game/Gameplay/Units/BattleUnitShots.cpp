// BattleUnit: what goes through the unit pools, the projectile pool and the area damage.
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "Gameplay/Units/Projectiles/Projectile.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/math/quaternion.h"

namespace Quorvane {

namespace {

// The launch rotation: world forward turned onto the flat direction from the muzzle to the target.
engine::Quaternion LaunchRotation(engine::Vector3 from, engine::Vector3 to) {
  engine::Vector3 flat = to - from;
  flat.y = 0;
  return flat.SqrMagnitude() > 0 ? engine::Quaternion::LookRotation(flat) : engine::Quaternion::Identity();
}

}  // namespace

void BattleUnit::ConstructShots(const engine::Resolver& resolver) {
  _projectilePool = resolver.TryResolve<ProjectilePool>();
}

void BattleUnit::FindAreaDamage() { _areaDamage = GetComponent<AreaDamage>(); }

void BattleUnit::ReturnToPool() {
  // A registry flushed since (the battle is being left) no longer lists the pool: the unit goes
  // with the scene.
  auto it = UnitPools::BattleUnitPools.find(UnitPools::Key(_isPlayer, _id));
  if (it != UnitPools::BattleUnitPools.end())
    if (BattleUnitPool* pool = it->second.Get()) pool->ReturnBattleUnit(*this);
  _currentState = State::InPool;
}

void BattleUnit::DamageToArea() {
  if (!_battleUnitProps.CanAreaDamage) return;
  if (AreaDamage* area = Own(_areaDamage))
    area->Explode(UnitHandle(this), transform().position(), _battleUnitProps.AreaDamage, _battleUnitProps.AreaRadius,
                  _isPlayer);
}

namespace {

Projectile* Fetch(ProjectilePool* pool, const std::string& key, engine::Vector3 muzzle, engine::Object& target) {
  if (!pool) return nullptr;
  // A missing key is logged by the pool; this shot is lost and the next one tries again.
  return pool->TryGet(key, muzzle, LaunchRotation(muzzle, target.transform().position()));
}

}  // namespace

void BattleUnit::FireAtUnit(IMapUnit& target) {
  engine::Object* point = Own(_projectilePoint);
  engine::Vector3 muzzle = point ? point->transform().position() : transform().position();
  Projectile* shot = Fetch(_projectilePool.Get(), _battleUnitProps.ProjectileAssetReference, muzzle, target.gameObject());
  if (!shot) return;
  shot->SetTarget(UnitHandle(this), target.gameObject(), _battleUnitProps.CanAreaDamage, Own(_areaDamage), _isPlayer);
  shot->SetHitDetails(UnitHandle(&target), CurrentDamage(), _battleUnitProps.AreaDamage, _battleUnitProps.AreaRadius);
}

void BattleUnit::FireAtWall(HexNodeBehaviour& tile) {
  const auto i = static_cast<size_t>(_selectedTargetWallIndex);
  engine::Object* wall = i < tile.WallInstances.size() ? tile.WallInstances[i].Get() : nullptr;
  engine::Object* aim = _targetUnit.Get();
  if (!wall || !aim) return;
  engine::Object* point = Own(_projectilePoint);
  engine::Vector3 muzzle = point ? point->transform().position() : transform().position();
  Projectile* shot = Fetch(_projectilePool.Get(), _battleUnitProps.ProjectileAssetReference, muzzle, *aim);
  if (!shot) return;
  shot->SetTarget(UnitHandle(this), *wall, _battleUnitProps.CanAreaDamage, Own(_areaDamage), _isPlayer);
  shot->SetHitWallDetails(tile, _selectedTargetWallIndex, CurrentDamage(), _battleUnitProps.AreaDamage,
                          _battleUnitProps.AreaRadius);
}

}  // namespace Quorvane
