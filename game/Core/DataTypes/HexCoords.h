#pragma once

namespace Quorvane {

// A tile's position on the ground plane.
struct HexCoords {
  float WorldX = 0;
  float WorldZ = 0;

  bool operator==(const HexCoords&) const = default;
};

}  // namespace Quorvane
