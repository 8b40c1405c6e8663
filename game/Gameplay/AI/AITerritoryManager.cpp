/*
 * Draws one tile at random from the graph's list for the opponent and rejects it if a player's
 * unit stands there.
 */
#include "Gameplay/AI/AITerritoryManager.h"

#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/core/random.h"

namespace Quorvane {

void AITerritoryManager::Init(HexGraph* hexGraph) { _hexGraph = hexGraph; }

HexNodeBehaviour* AITerritoryManager::GetHexNode(engine::Random& random) const {
  HexGraph* graph = _hexGraph.Get();
  if (!graph) return nullptr;
  const auto& list = graph->AvailableEnemyStructureHexNodesList();
  if (list.empty()) return nullptr;
  // A single draw with no second try here: null means "not this time", and the opponent's
  // coroutine asks again after its delay.
  HexNodeBehaviour* node = list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))].Get();
  if (!node) return nullptr;
  for (const auto& unit : node->UnitsOnHex)
    if (unit && unit->IsPlayer()) return nullptr;
  return node;
}

}  // namespace Quorvane
