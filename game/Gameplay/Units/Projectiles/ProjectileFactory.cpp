/*
 * Instantiates a projectile template through the resolver, poses the new object and hands back its
 * Projectile component.
 */
#include "Gameplay/Units/Projectiles/ProjectileFactory.h"

#include "Gameplay/Units/Projectiles/Projectile.h"
#include "engine/core/log.h"

namespace Quorvane {

Projectile* ProjectileFactory::Create(const engine::Template& projectileAssetRef, engine::Vector3 position,
                                      engine::Quaternion rotation) const {
  // The parent is held by handle: once it is gone this reads as null and the object is made
  // without one.
  engine::Object* parent = _parent.Get();
  engine::Object& object = _resolver.Instantiate(projectileAssetRef, parent ? &parent->transform() : nullptr);
  object.transform().SetPositionAndRotation(position, rotation);
  auto* projectile = object.GetComponent<Projectile>();
  if (!projectile) engine::Log::Error("[ProjectileFactory] Template {0} carries no Projectile", projectileAssetRef.name);
  return projectile;
}

}  // namespace Quorvane
