/*
 * Replaces the battle's map through a chain of coroutines: the old scene is unloaded, the
 * reference looked up, the new scene loaded, and its objects searched for the scope that supplies
 * the graph. The scene is remembered by handle and looked up among the loaded scenes when needed,
 * so one that has gone yields null, not a stale pointer. A loaded scene that lacks a scope or
 * graph keeps its handle here, so the next unload can still find it.
 */
#include "Gameplay/Hexagon/Map/MapManager.h"

#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexGraphScope.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"

namespace Quorvane {

namespace {

// The first map scope on an active object at or below o, depth first.
HexGraphScope* FindScope(engine::Object& o) {
  // An inactive object hides its whole subtree from the search.
  if (!o.activeInHierarchy()) return nullptr;
  // A scope component whose Scope() is still null is passed over, and the search goes on into its
  // children.
  if (auto* s = o.GetComponent<HexGraphScope>(); s && s->Scope()) return s;
  for (engine::Transform* child : o.transform().children())
    if (HexGraphScope* s = FindScope(child->gameObject())) return s;
  return nullptr;
}

}  // namespace

void MapManager::Construct(const engine::Resolver& resolver) {
  _platformCreateEventPublisher = resolver.TryResolve<engine::Broker<MapCreateEvent>>();
  _parent = &resolver.scope();
}

engine::Scene* MapManager::CurrentMapScene() const {
  if (_currentMapSceneInstance == 0) return nullptr;
  for (engine::Scene* s : world().loadedScenes())
    if (s->handle() == _currentMapSceneInstance) return s;
  return nullptr;
}

engine::Task<bool> MapManager::CreateMapAsync(std::string mapReference) {
  // The unload comes before the lookup, so an unknown reference also leaves the battle without a
  // map.
  co_await DestroyCurrentMapAsync();
  const std::string* configured = nullptr;
  for (const std::string& reference : _mapSceneReferences)
    if (reference == mapReference) configured = &reference;
  if (!configured) {
    engine::Log::Error("[MapManager] No map scene is configured for the reference '{0}'; nothing was loaded",
                       mapReference);
    co_return false;
  }
  // LoadMapAsync takes the string by value, so its coroutine keeps the text across the wait even
  // if the list changes.
  co_return co_await LoadMapAsync(*configured);
}

engine::Task<bool> MapManager::LoadMapAsync(std::string reference) {
  // The map scene's scope takes the scope of this scene as its parent for its whole life.
  auto op = world().LoadSceneAdditive(reference, &gameObject().scene());
  co_await engine::WaitUntil(op);
  _currentMapSceneInstance = op->scene ? op->scene->handle() : 0;
  if (op->failed || !op->scene || !op->scene->isLoaded()) {
    engine::Log::Error("Failed to load scene from reference: {0}", reference);
    co_return false;
  }
  HexGraphScope* scope = nullptr;
  for (engine::Object* root : op->scene->RootObjects())
    if ((scope = FindScope(*root))) break;
  if (!scope) {
    engine::Log::Error("LifetimeScope not found in the loaded map scene.");
    co_return false;
  }
  _currentMap = scope->Scope()->TryResolve<Quorvane::HexGraph>();
  if (!_currentMap) {
    engine::Log::Error("[MapManager] The map scene {0} registers no HexGraph", reference);
    co_return false;
  }
  // Published after _currentMap is set, so a handler that asks HexGraph() gets the new graph.
  if (_platformCreateEventPublisher) _platformCreateEventPublisher->Publish(MapCreateEvent(_currentMap));
  co_return true;
}

engine::Task<> MapManager::DestroyCurrentMapAsync() {
  if (engine::Scene* scene = CurrentMapScene()) {
    auto op = world().UnloadScene(*scene);
    co_await engine::WaitUntil(op);
  }
  _currentMap.Reset();
  _currentMapSceneInstance = 0;
}

}  // namespace Quorvane
