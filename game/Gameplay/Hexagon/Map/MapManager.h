#pragma once
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/broker.h"

namespace engine {
class Scene;
class Scope;
}  // namespace engine

namespace Quorvane {

class HexGraph;
struct MapCreateEvent;

// Loads the battle's map scene additively under the battle scene's scope, keeps its graph as the
// current map and announces it with MapCreateEvent; unloads it again before the battle is left.
class MapManager : public engine::Component, public engine::Injectable {
 public:
  // Every map scene the battle can load, by asset reference (the map file's path under assets/).
  std::vector<std::string> _mapSceneReferences;

  // The current map's graph, or null.
  Quorvane::HexGraph* HexGraph() const { return _currentMap.Get(); }

  // Unloads the current map, then loads the configured map whose reference equals mapReference
  // (the last such entry). True once the map is loaded and announced; false, with an error in the
  // log, for a reference that is not configured or a scene that did not load or has no scope.
  engine::Task<bool> CreateMapAsync(std::string mapReference);
  // Unloads the current map scene, if there is one, and forgets the graph.
  engine::Task<> DestroyCurrentMapAsync();

  void Construct(const engine::Resolver& resolver) override;

 private:
  engine::Task<bool> LoadMapAsync(std::string reference);
  engine::Scene* CurrentMapScene() const;

  engine::Broker<MapCreateEvent>* _platformCreateEventPublisher = nullptr;
  engine::Scope* _parent = nullptr;  // the battle scene's scope, outlives this component
  engine::Handle<Quorvane::HexGraph> _currentMap;
  int _currentMapSceneInstance = 0;  // the loaded map scene's handle, 0 for none
};

}  // namespace Quorvane
