#pragma once
#include "engine/core/world.h"
#include "engine/di/scope.h"

namespace Quorvane {

class StructureUnit;

// Makes buildings through the battle's resolver, so each copy is injected before its creation step.
class StructureUnitFactory {
 public:
  explicit StructureUnitFactory(const engine::Resolver& resolver) : _resolver(resolver) {}

  // Null, with an error, when the template carries no building.
  StructureUnit* Create(const engine::Template& structureUnitAssetRef) const;

 private:
  engine::Resolver _resolver;
};

}  // namespace Quorvane
