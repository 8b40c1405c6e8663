#pragma once
#include "engine/core/life.h"

namespace Quorvane {

class HexGraph;

// A map scene has been loaded; Graph is its graph, null once the map is gone.
struct MapCreateEvent {
  engine::Handle<HexGraph> Graph;

  MapCreateEvent() = default;
  explicit MapCreateEvent(engine::Handle<HexGraph> graph) : Graph(graph) {}
};

}  // namespace Quorvane
