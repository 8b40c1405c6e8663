/*
 * Makes a copy of a template through the resolver and hands back its BattleUnit, or logs an error
 * and returns null when the copy has none.
 */
#include "Gameplay/Units/BattleUnitFactory.h"

#include "Gameplay/Units/BattleUnit.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Quorvane {

BattleUnit* BattleUnitFactory::Create(const engine::Template& battleUnitAssetRef) const {
  engine::Object& copy = _resolver.Instantiate(battleUnitAssetRef);
  auto* unit = copy.GetComponent<BattleUnit>();
  if (!unit) engine::Log::Error("[BattleUnitFactory] Template {0} carries no BattleUnit", battleUnitAssetRef.name);
  return unit;
}

}  // namespace Quorvane
