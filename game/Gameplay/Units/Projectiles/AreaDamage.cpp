/*
 * Deals a flat amount of damage to enemy units and walls around a point. The member Explode passes
 * its own world and layer mask to the static one, which first collects the touched objects and
 * then hits them one by one.
 */
#include "Gameplay/Units/Projectiles/AreaDamage.h"

#include <algorithm>
#include <vector>

#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Units/StructureUnit.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace Quorvane {

void AreaDamage::Explode(UnitHandle owner, engine::Vector3 hitPosition, float damage, float radius, bool isPlayerTeam) {
  Explode(world(), _damageLayerMask, owner, hitPosition, damage, radius, isPlayerTeam);
}

void AreaDamage::Explode(engine::World& world, engine::LayerMask mask, UnitHandle owner, engine::Vector3 hitPosition,
                         float damage, float radius, bool isPlayerTeam) {
  // Handles, not colliders: a hit may kill a unit or break a wall while the blast goes on.
  std::vector<engine::Handle<engine::Object>> touched;
  for (engine::Collider* c : world.Service<engine::Physics>().OverlapSphere(hitPosition, radius, mask))
    touched.emplace_back(&c->gameObject());

  // A body with several colliders, or a tile met twice, takes the blast once.
  std::vector<const engine::Object*> done;
  for (const auto& handle : touched) {
    engine::Object* object = handle.Get();
    if (!object || std::find(done.begin(), done.end(), object) != done.end()) continue;
    done.push_back(object);
    if (IMapUnit* unit = object->GetComponent<IMapUnit>()) {
      // A ghost structure takes no damage, and its object is not tried as a tile either.
      if (auto* structure = dynamic_cast<StructureUnit*>(unit); structure && structure->IsGhost) continue;
      // An enemy unit ends the turn of its object here; one of the shooter's side is spared but
      // falls through to the tile test.
      if (unit->IsPlayer() != isPlayerTeam) {
        unit->GetHit(owner, damage);
        continue;
      }
    }
    HexNodeBehaviour* tile = object->GetComponent<HexNodeBehaviour>();
    if (!tile || tile->IsPlayerNode == isPlayerTeam) continue;
    // HitWall may take the tile away, so the handle is tested before each further wall is read.
    engine::Handle<HexNodeBehaviour> tileHandle(tile);
    for (size_t i = 0; tileHandle && i < tile->WallInstances.size(); ++i) {
      engine::Object* wall = tile->WallInstances[i].Get();
      if (!wall) continue;
      // Each wall is measured on its own, since only the tile's object was found by the overlap.
      // The bound is strict: at radius 2, a wall exactly 2 away is spared.
      if ((wall->transform().position() - hitPosition).Magnitude() < radius) tile->HitWall(static_cast<int>(i), damage);
    }
  }
}

}  // namespace Quorvane
