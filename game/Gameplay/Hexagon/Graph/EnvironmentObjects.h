#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/physics/layers.h"

namespace Quorvane {

// Prepares the map's decorations: hands each to the tile it stands on, so that a building placed
// there removes it, and turns their shadows off.
class EnvironmentObjects : public engine::Component {
 public:
  // The object whose direct children are the decorations.
  engine::Handle<engine::Object> EnvParent;
  // The tiles' layer.
  engine::LayerMask HexLayer = engine::LayerMask::All();
  std::vector<engine::Handle<engine::Object>> EnvObjects;

  // At the first frame rather than at creation: the tiles' colliders join the physics world in
  // their own creation steps, which run after this object's.
  void Start() override;
};

}  // namespace Quorvane
