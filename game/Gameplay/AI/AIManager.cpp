/*
 * Listens for the created map, keeps its graph and passes it to the live opponent. The AIBrain
 * handle must be filled before that message arrives, since an empty one is skipped and not served
 * later.
 */
#include "Gameplay/AI/AIManager.h"

#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"

namespace Quorvane {

void AIManager::Construct(const engine::Resolver& resolver) {
  _subscription.Dispose();
  if (auto* mapCreate = resolver.TryResolve<engine::Broker<MapCreateEvent>>())
    _subscription.Add(mapCreate->Subscribe([this](const MapCreateEvent& e) { OnMapCreate(e); }));
}

void AIManager::OnDestroy() { _subscription.Dispose(); }

void AIManager::OnMapCreate(const MapCreateEvent& e) {
  _hexGraph = e.Graph;
  if (AIBrainBehaviour* brain = AIBrain.Get()) brain->Initialize(_hexGraph.Get());
}

}  // namespace Quorvane
