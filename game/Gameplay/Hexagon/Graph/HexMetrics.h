#pragma once
#include <cmath>

#include "engine/math/vector.h"

namespace Quorvane {

// The battlefield's hexagon: corner 0 on +X, corner j at -60 j degrees (turning from +X toward -Z),
// edge j from corner j to corner j + 1, so edge j faces -(30 + 60 j) degrees from +X.
struct HexMetrics {
  // Centre to corner of a tile.
  static constexpr float HexRadius = 3.0f;
  // Walls stand on a hexagon widened by this much.
  static constexpr float WallWidening = 1.025f;
  static constexpr float WallRadius = HexRadius * WallWidening;
  static constexpr float Sqrt3 = 1.7320508075688772f;
  // Centre to edge midpoint of a tile; neighbours' centres are twice this apart.
  static constexpr float Apothem = HexRadius * Sqrt3 / 2;
  static constexpr float NeighbourDistance = 2 * Apothem;

  // Unit direction (x, z) from a centre through the midpoint of edge j.
  static engine::Vector2 EdgeDirection(int j) {
    float a = -(30.0f + 60.0f * static_cast<float>(j)) * 3.14159265358979f / 180.0f;
    return {std::cos(a), std::sin(a)};
  }
  // Corner j of the hexagon of this circumradius around (x, z).
  static engine::Vector2 Corner(engine::Vector2 centre, float radius, int j) {
    float a = -60.0f * static_cast<float>(j) * 3.14159265358979f / 180.0f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
  }
  // Whether p lies inside the hexagon of this circumradius around centre (edges included).
  static bool Contains(engine::Vector2 centre, float radius, engine::Vector2 p) {
    float apothem = radius * Sqrt3 / 2;
    for (int j = 0; j < 6; ++j) {
      engine::Vector2 n = EdgeDirection(j);
      if (engine::Vector2::Dot(p - centre, n) > apothem + 1e-4f) return false;
    }
    return true;
  }
};

}  // namespace Quorvane
