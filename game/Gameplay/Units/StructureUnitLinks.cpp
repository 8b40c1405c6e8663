/*
 * Connects a building to the projectile pool, the units' parents and the unit pools, so its own
 * code needs none of their types. Resolve fills the handles for the pool and parents once, and
 * Shoot and UnitsParent read them at each call. The static functions look unit pools up by key in
 * the shared UnitPools tables instead. A missing partner is reported through null or false, which
 * callers have to check.
 */
#include "Gameplay/Units/StructureUnitLinks.h"

#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "Gameplay/Units/Projectiles/Projectile.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"

namespace Quorvane {

StructureUnitLinks StructureUnitLinks::Resolve(const engine::Resolver& resolver) {
  StructureUnitLinks links;
  links._projectilePool = resolver.TryResolve<ProjectilePool>();
  links._playerUnitsParent = resolver.TryResolve<PlayerUnitsParent>();
  links._aiUnitsParent = resolver.TryResolve<AIUnitsParent>();
  return links;
}

engine::Transform* StructureUnitLinks::UnitsParent(bool isPlayer) const {
  // The casts give both branches the common Component type that the conditional needs.
  engine::Component* parent = isPlayer ? static_cast<engine::Component*>(_playerUnitsParent.Get())
                                       : static_cast<engine::Component*>(_aiUnitsParent.Get());
  return parent ? &parent->transform() : nullptr;
}

bool StructureUnitLinks::Shoot(IMapUnit& shooter, const StructureShot& shot, bool isPlayer,
                               AreaDamage* areaDamage) const {
  ProjectilePool* pool = _projectilePool.Get();
  IMapUnit* target = shot.Target.Get();
  // Only a missing pool is logged; a target that vanished before the shot is ordinary. Each false
  // tells StructureUnit::Attack that nothing was fired, so it starts no cooldown.
  if (!pool || !target) {
    if (!pool) engine::Log::Error("[StructureUnit] {0} has no projectile pool to shoot from", shooter.name());
    return false;
  }
  Projectile* projectile = pool->TryGet(shot.ProjectileKey, shot.Muzzle, shot.Rotation);
  if (!projectile) return false;
  // The projectile gets the target's object here and its unit handle with the damage figures
  // below; both calls come before the shot is reported as fired.
  projectile->SetTarget(UnitHandle(&shooter), target->gameObject(), shot.CanAreaDamage, areaDamage, isPlayer);
  projectile->SetHitDetails(shot.Target, shot.Damage, shot.AreaDamage, shot.AreaRadius);
  return true;
}

engine::Handle<AreaDamage> StructureUnitLinks::AreaDamageOn(engine::Object& object) {
  return object.GetComponent<AreaDamage>();
}

BattleUnit* StructureUnitLinks::TakeBattleUnit(const std::string& key, engine::Transform* parent, int level) {
  // find, unlike operator[], adds no empty entry for an unknown key.
  auto it = UnitPools::BattleUnitPools.find(key);
  BattleUnitPool* pool = it == UnitPools::BattleUnitPools.end() ? nullptr : it->second.Get();
  // A null parent, as UnitsParent may return, is accepted and yields no unit.
  if (!pool || !parent) return nullptr;
  return pool->GetBattleUnit(*parent, engine::Vector3::Zero(), engine::Quaternion::Identity(), level);
}

bool StructureUnitLinks::ReturnStructureUnit(const std::string& key, StructureUnit& unit) {
  auto it = UnitPools::StructureUnitPools.find(key);
  StructureUnitPool* pool = it == UnitPools::StructureUnitPools.end() ? nullptr : it->second.Get();
  // On false the building is untouched, and ReturnToPool deactivates it itself.
  if (!pool) return false;
  pool->ReturnStructureUnit(unit);
  return true;
}

}  // namespace Quorvane
