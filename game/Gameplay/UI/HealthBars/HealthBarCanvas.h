#pragma once
#include <vector>

#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "engine/core/life.h"
#include "engine/core/world.h"

namespace Quorvane {

// Makes and keeps the battle's health bars, one per tile, headquarters and pooled unit.
class HealthBarCanvas : public engine::Component {
 public:
  // The bar template: an object with a HealthBar (and the WorldBar that draws it).
  engine::Template HealthBarRef = DefaultHealthBar();
  std::vector<engine::Handle<HealthBar>> InstantiatedHealthBars;

  // A new inactive bar under this canvas following target; its owner shows and hides it.
  HealthBar& CreateHealthBar(engine::Transform& target);
  HealthBar& CreateHealthBar(engine::Component& target) { return CreateHealthBar(target.transform()); }

  static engine::Template DefaultHealthBar();
};

}  // namespace Quorvane
