#pragma once
#include "Gameplay/Hexagon/Map/MapData.h"

namespace Quorvane {

// Fills the neighbour ids of a map's tiles by casting, from each tile's centre, six rays along its
// forward direction (+X) turned by 60 i + 30 degrees; ray i leaves through the midpoint of edge i.
// The rays meet the tiles' hexagons as the tile colliders would (a ray starting inside a tile does
// not hit that tile).
class HexGraphBuilder {
 public:
  explicit HexGraphBuilder(MapData& map, float neighbourRayDistance = 4.0f)
      : _map(map), _neighbourRayDistance(neighbourRayDistance) {}

  // A slot whose ray meets no tile is left unchanged.
  void FindNeighbours(MapTile& tile) const;
  // Clears every slot, then finds every tile's neighbours.
  void FindAllNeighbours() const;

  // The tile index a ray from (x, z) along dir first enters within maxDistance, or -1.
  int Raycast(engine::Vector2 origin, engine::Vector2 dir, float maxDistance) const;

 private:
  MapData& _map;
  // Must reach past a tile's own edge into its neighbour: between the apothem and twice it.
  float _neighbourRayDistance;
};

}  // namespace Quorvane
