#pragma once
#include "Gameplay/Hexagon/Map/MapData.h"

namespace Quorvane {

// The map designer's chores on the tile models, done on a map file's own per-tile visual fields
// (the map authoring tool's commands). Each works on the tiles in map order.
class HexSmoothMeshController {
 public:
  explicit HexSmoothMeshController(MapData& map) : _map(map) {}

  // The collider meshes drawn or not.
  void DisableColliderMeshes();
  void EnableColliderMeshes();
  // The tile models shown or hidden.
  void EnableSmoothHexMeshes();
  void DisableSmoothHexMeshes();
  // Every model takes the map's ScaleOfSmoothMesh.
  void ModifyScales();
  // Removes, last first, every tile that has no model, then fills the neighbours again. Returns
  // how many went.
  int DeleteChildlessMeshes();
  // Every tile with a model shows the map's SmoothHexModel instead, keeping its scale.
  void ChangeSmoothModels();
  // No decoration keeps a collider.
  void DestroyEnvironmentColliders();

 private:
  MapData& _map;
};

}  // namespace Quorvane
