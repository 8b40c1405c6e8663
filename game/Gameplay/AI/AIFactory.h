#pragma once
#include <memory>

#include "engine/core/life.h"
#include "engine/di/scope.h"

namespace Quorvane {

class AIBrain;
class AIBrainBehaviour;
class UnitRoster;

// Makes the live opponent of a match from a designer-made brain, injected from the battle's scope.
class AIFactory {
 public:
  explicit AIFactory(engine::Resolver resolver) : _resolver(resolver) {}

  // Null when there is no brain to play.
  engine::Handle<AIBrainBehaviour> Create(std::shared_ptr<const AIBrain> brainAssetRef, const UnitRoster& roster) const;

 private:
  engine::Resolver _resolver;
};

}  // namespace Quorvane
