/*
 * Registers the map's graph and path-finder in the scope it is given, taking the world's
 * path-finder when none was set and skipping an absent graph.
 */
#include "Gameplay/Hexagon/Graph/HexGraphScope.h"

#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "engine/di/scope.h"
#include "engine/nav/pathfinding.h"

namespace Quorvane {

void HexGraphScope::Configure(engine::Scope& scope) {
  _scope = &scope;
  if (!_pathFinder) _pathFinder = &world().Service<engine::Pathfinding>();
  if (HexGraph* graph = _hexGraph.Get()) scope.RegisterInstance(*graph);
  scope.RegisterInstance(*_pathFinder);
}

}  // namespace Quorvane
