#pragma once
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

// The ground-plane outline of a cut: a convex polygon of (x, z) points, or a circle.
struct NavFootprint {
  std::vector<Vector2> hull;  // counter-clockwise seen from above the XZ plane (x right, z up)
  Vector2 circleCentre;
  float circleRadius = 0;     // > 0 makes this a circle

  static NavFootprint Convex(std::vector<Vector2> points);
  static NavFootprint Circle(Vector2 centre, float radius);

  bool isCircle() const { return circleRadius > 0; }
  bool empty() const { return !isCircle() && hull.size() < 3; }
  Rect Bounds() const;
  // The x-extent of the shape inside the band z0 < z < z1; false when it misses the band.
  bool SpanInBand(float z0, float z1, float& x0, float& x1) const;
  // Whether some point moved farther than tolerance from where it was in other.
  bool MovedFrom(const NavFootprint& other, float tolerance) const;
};

// Convex hull (counter-clockwise, no repeated or collinear points) of a small point set.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points);
// Even-odd rule.
bool PointInPolygon(Vector2 p, const std::vector<Vector2>& polygon);

}  // namespace engine
