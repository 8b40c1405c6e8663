#pragma once
#include "engine/core/world.h"
#include "engine/di/scope.h"

namespace Quorvane {

class BattleUnit;

// Makes walking units through the battle's resolver, so each copy is injected before its creation step.
class BattleUnitFactory {
 public:
  explicit BattleUnitFactory(const engine::Resolver& resolver) : _resolver(resolver) {}

  // Null, with an error, when the template carries no walking unit.
  BattleUnit* Create(const engine::Template& battleUnitAssetRef) const;

 private:
  engine::Resolver _resolver;
};

}  // namespace Quorvane
