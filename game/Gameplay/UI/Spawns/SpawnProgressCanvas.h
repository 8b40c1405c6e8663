/*
 * Declares the component that makes generation bars from a replaceable template and lists them by
 * handle.
 */
#pragma once
#include <vector>

#include "Gameplay/UI/Spawns/SpawnProgress.h"
#include "engine/core/life.h"
#include "engine/core/world.h"

namespace Quorvane {

// Makes and keeps the unit-generation bars, one per pooled building.
class SpawnProgressCanvas : public engine::Component {
 public:
  engine::Template SpawnProgressRef = DefaultSpawnProgress();
  std::vector<engine::Handle<SpawnProgress>> InstantiatedSpawnProgresses;

  // The new bar is inactive and has no position yet; SetPosition has to place it over the
  // building.
  SpawnProgress& CreateSpawnProgress(engine::Transform& target);
  SpawnProgress& CreateSpawnProgress(engine::Component& target) { return CreateSpawnProgress(target.transform()); }

  static engine::Template DefaultSpawnProgress();
};

}  // namespace Quorvane
