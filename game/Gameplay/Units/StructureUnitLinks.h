#pragma once
#include <string>

#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/core/life.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {
class Object;
class Resolver;
class Transform;
}  // namespace engine

namespace Quorvane {

class AIUnitsParent;
class AreaDamage;
class BattleUnit;
class PlayerUnitsParent;
class ProjectilePool;
class StructureUnit;

// One shot of a building: where it starts, what it flies at and what it deals.
struct StructureShot {
  std::string ProjectileKey;
  engine::Vector3 Muzzle;
  engine::Quaternion Rotation;
  UnitHandle Target;
  bool CanAreaDamage = false;
  float Damage = 0;
  float AreaDamage = 0;
  float AreaRadius = 0;
};

// What buildings reach of the battle's pools: the projectile pool, the two units' parents and the
// unit pools' registries. Kept in one place so the buildings' own code reads as their rules.
class StructureUnitLinks {
 public:
  static StructureUnitLinks Resolve(const engine::Resolver& resolver);

  // The parent of the side's units in play, or null.
  engine::Transform* UnitsParent(bool isPlayer) const;
  // Fires a pooled projectile owned by shooter; false, with an error, when the pool cannot give one.
  bool Shoot(IMapUnit& shooter, const StructureShot& shot, bool isPlayer, AreaDamage* areaDamage) const;

  static engine::Handle<AreaDamage> AreaDamageOn(engine::Object& object);
  // A walking unit from the pool registered under key, or null when there is none.
  static BattleUnit* TakeBattleUnit(const std::string& key, engine::Transform* parent, int level);
  // Gives the building back to the pool registered under key; false when there is none.
  static bool ReturnStructureUnit(const std::string& key, StructureUnit& unit);

 private:
  engine::Handle<ProjectilePool> _projectilePool;
  engine::Handle<PlayerUnitsParent> _playerUnitsParent;
  engine::Handle<AIUnitsParent> _aiUnitsParent;
};

}  // namespace Quorvane
