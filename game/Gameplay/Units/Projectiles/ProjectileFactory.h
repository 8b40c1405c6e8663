#pragma once
#include "engine/core/life.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"

namespace Quorvane {

class Projectile;

// Makes projectiles through the battle's resolver, under the battle's projectiles parent.
class ProjectileFactory {
 public:
  ProjectileFactory(const engine::Resolver& resolver, engine::Transform& parent)
      : _resolver(resolver), _parent(&parent.gameObject()) {}

  // Null, with an error, when the template carries no projectile.
  Projectile* Create(const engine::Template& projectileAssetRef, engine::Vector3 position,
                     engine::Quaternion rotation) const;

 private:
  engine::Resolver _resolver;
  engine::Handle<engine::Object> _parent;
};

}  // namespace Quorvane
