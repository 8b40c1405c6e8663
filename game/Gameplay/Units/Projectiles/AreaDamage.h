#pragma once
#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/physics/layers.h"

namespace Quorvane {

// The blast of a shooter's area-damage shots (and of area melee hits): a flat amount to every enemy
// unit and every enemy wall within the radius. Units and tiles of the shooter's side are spared.
class AreaDamage : public engine::Component {
 public:
  // The layers a blast looks at.
  engine::LayerMask _damageLayerMask = engine::LayerMask::All();

  void Explode(UnitHandle owner, engine::Vector3 hitPosition, float damage, float radius, bool isPlayerTeam);

  // The same blast on given layers; used by shots whose shooter may be gone by the time they land.
  static void Explode(engine::World& world, engine::LayerMask mask, UnitHandle owner, engine::Vector3 hitPosition,
                      float damage, float radius, bool isPlayerTeam);
};

}  // namespace Quorvane
