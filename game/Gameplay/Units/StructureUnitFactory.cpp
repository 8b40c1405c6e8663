/*
 * Turns a template into a building: the stored resolver instantiates it, then the copy is searched
 * for its StructureUnit, and a failed search is logged and passed on as null.
 */
#include "Gameplay/Units/StructureUnitFactory.h"

#include "Gameplay/Units/StructureUnit.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Quorvane {

StructureUnit* StructureUnitFactory::Create(const engine::Template& structureUnitAssetRef) const {
  engine::Object& copy = _resolver.Instantiate(structureUnitAssetRef);
  auto* unit = copy.GetComponent<StructureUnit>();
  if (!unit) engine::Log::Error("[StructureUnitFactory] Template {0} carries no StructureUnit", structureUnitAssetRef.name);
  return unit;
}

}  // namespace Quorvane
