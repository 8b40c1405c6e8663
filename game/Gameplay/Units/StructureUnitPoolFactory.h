#pragma once
#include "engine/core/world.h"
#include "engine/di/scope.h"

namespace Quorvane {

class StructureUnitPool;

// Makes one structure pool per kind and side from the battle's pool template, and lists it in
// UnitPools unless its key is already taken.
class StructureUnitPoolFactory {
 public:
  StructureUnitPoolFactory(const engine::Resolver& resolver, engine::Template pool)
      : _resolver(resolver), _pool(std::move(pool)) {}

  // currentLevel has no effect: the level is given when a building is taken.
  StructureUnitPool* Create(bool isPlayer, const engine::Template& structureUnitAssetRef, int currentLevel = 0) const;

 private:
  engine::Resolver _resolver;
  engine::Template _pool;
};

}  // namespace Quorvane
