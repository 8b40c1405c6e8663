#include "Gameplay/Hexagon/Graph/HexGraphBuilder.h"

#include <cmath>
#include <limits>

#include "Gameplay/Hexagon/Graph/HexMetrics.h"

namespace Quorvane {

namespace {

// Where the ray enters the hexagon (clipping against its six edges), or a negative value when it
// misses it or starts inside it.
float Entry(engine::Vector2 centre, engine::Vector2 origin, engine::Vector2 dir, float maxDistance) {
  float enter = 0, exit = maxDistance;
  bool inside = true;
  for (int k = 0; k < 6; ++k) {
    engine::Vector2 n = HexMetrics::EdgeDirection(k);
    float dist = engine::Vector2::Dot(origin - centre, n) - HexMetrics::Apothem;  // > 0: outside this edge
    float along = engine::Vector2::Dot(dir, n);
    if (dist > 0) inside = false;
    if (std::fabs(along) < 1e-7f) {
      if (dist > 0) return -1;
      continue;
    }
    float s = -dist / along;
    if (along < 0)
      enter = std::max(enter, s);
    else
      exit = std::min(exit, s);
  }
  if (inside || enter > exit) return -1;
  return enter;
}

}  // namespace

int HexGraphBuilder::Raycast(engine::Vector2 origin, engine::Vector2 dir, float maxDistance) const {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < _map.Tiles.size(); ++i) {
    const MapTile& t = _map.Tiles[i];
    float s = Entry({t.Coords.WorldX, t.Coords.WorldZ}, origin, dir, maxDistance);
    if (s >= 0 && s < bestDistance) {
      bestDistance = s;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void HexGraphBuilder::FindNeighbours(MapTile& tile) const {
  engine::Vector2 origin{tile.Coords.WorldX, tile.Coords.WorldZ};
  for (int i = 0; i < 6; ++i) {
    // Forward +X turned about the vertical by 60 i + 30 degrees: a positive turn goes toward -Z.
    int hit = Raycast(origin, HexMetrics::EdgeDirection(i), _neighbourRayDistance);
    if (hit >= 0) tile.NeighboursIds[i] = NullableInt(_map.Tiles[hit].Id);
  }
}

void HexGraphBuilder::FindAllNeighbours() const {
  for (MapTile& t : _map.Tiles) t.NeighboursIds.fill(NullableInt());
  for (MapTile& t : _map.Tiles) FindNeighbours(t);
}

}  // namespace Quorvane
