/*
 * Applies bulk edits to the visual fields of a loaded map, in place on the MapData the controller
 * was given. The changes live in memory only; nothing here writes the map to a file. Deleting
 * tiles is the one command that alters the map's structure, so it also rebuilds the neighbour ids.
 */
#include "Gameplay/Hexagon/Graph/HexSmoothMeshController.h"

#include "Gameplay/Hexagon/Graph/HexGraphBuilder.h"

namespace Quorvane {

void HexSmoothMeshController::DisableColliderMeshes() {
  for (MapTile& t : _map.Tiles) t.ShowColliderMesh = false;
}

void HexSmoothMeshController::EnableColliderMeshes() {
  for (MapTile& t : _map.Tiles) t.ShowColliderMesh = true;
}

void HexSmoothMeshController::EnableSmoothHexMeshes() {
  for (MapTile& t : _map.Tiles) t.ShowModel = true;
}

void HexSmoothMeshController::DisableSmoothHexMeshes() {
  for (MapTile& t : _map.Tiles) t.ShowModel = false;
}

void HexSmoothMeshController::ModifyScales() {
  for (MapTile& t : _map.Tiles)
    if (!t.Model.empty()) t.ModelScale = _map.ScaleOfSmoothMesh;
}

int HexSmoothMeshController::DeleteChildlessMeshes() {
  int removed = 0;
  // Runs backwards so that erasing entry i shifts only entries already checked.
  for (size_t i = _map.Tiles.size(); i-- > 0;)
    if (_map.Tiles[i].Model.empty()) {
      _map.Tiles.erase(_map.Tiles.begin() + static_cast<long>(i));
      ++removed;
    }
  // Remaining tiles may still name a deleted id, which MapData::LoadProblems would report, so the
  // links are rebuilt. This is skipped when nothing was removed.
  if (removed > 0) HexGraphBuilder(_map).FindAllNeighbours();
  return removed;
}

void HexSmoothMeshController::ChangeSmoothModels() {
  for (MapTile& t : _map.Tiles)
    if (!t.Model.empty()) t.Model = _map.SmoothHexModel;
}

void HexSmoothMeshController::DestroyEnvironmentColliders() {
  for (MapDecoration& d : _map.Decorations) d.Colliders = false;
}

}  // namespace Quorvane
