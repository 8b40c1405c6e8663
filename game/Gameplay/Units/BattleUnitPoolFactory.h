#pragma once
#include "engine/core/world.h"
#include "engine/di/scope.h"

namespace Quorvane {

class BattleUnitPool;

// Makes one walking-unit pool per kind and side from the battle's pool template, and lists it in
// UnitPools unless its key is already taken.
class BattleUnitPoolFactory {
 public:
  BattleUnitPoolFactory(const engine::Resolver& resolver, engine::Template pool)
      : _resolver(resolver), _pool(std::move(pool)) {}

  BattleUnitPool* Create(bool isPlayer, const engine::Template& battleUnitAssetRef) const;

 private:
  engine::Resolver _resolver;
  engine::Template _pool;
};

}  // namespace Quorvane
