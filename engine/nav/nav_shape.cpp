/*
 * Builds flat outlines and answers questions about them: their bounds, their x-extent within a
 * band of z, and whether they moved. A positive radius makes the shape a circle and the hull is
 * then ignored; otherwise the methods walk the corners ConvexHull produced. The y of each Vector2
 * holds a world z.
 */
#include "engine/nav/nav_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Twice the signed area of the triangle o, a, b: positive for a left turn, 0 when the points are
// in line. (0,0), (1,0), (0,1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
}  // namespace

std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
  std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // unique drops only neighbouring duplicates, so it relies on the sort, as do the two sweeps
  // below.
  p.erase(std::unique(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }), p.end());
  if (p.size() < 3) return p;
  std::vector<Vector2> h(2 * p.size());
  size_t k = 0;
  // The lower chain, left to right. Popping at 0 as well as below removes points in line: of
  // (0,0), (1,0), (2,0) the middle one goes.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The upper chain, right to left from the last point but one. t keeps the pops from eating into
  // the finished lower chain.
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The upper chain ends on the first point again, so that repeat is cut off.
  h.resize(k - 1);
  return h;
}

bool PointInPolygon(Vector2 p, const std::vector<Vector2>& poly) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vector2 a = poly[i], b = poly[j];
    // Counting one end of the y range and not the other makes a ray through a shared corner cross
    // consistently. It also skips level edges, so the division has no zero divisor.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

NavFootprint NavFootprint::Convex(std::vector<Vector2> points) {
  NavFootprint f;
  f.hull = ConvexHull(std::move(points));
  return f;
}

NavFootprint NavFootprint::Circle(Vector2 centre, float radius) {
  NavFootprint f;
  f.circleCentre = centre;
  f.circleRadius = radius;
  return f;
}

Rect NavFootprint::Bounds() const {
  if (isCircle())
    return Rect::MinMax(circleCentre.x - circleRadius, circleCentre.y - circleRadius, circleCentre.x + circleRadius,
                        circleCentre.y + circleRadius);
  if (hull.empty()) return {};
  Vector2 lo = hull[0], hi = hull[0];
  for (Vector2 v : hull) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

bool NavFootprint::SpanInBand(float z0, float z1, float& x0, float& x1) const {
  if (isCircle()) {
    // Distance in z from the centre to the band, 0 when the centre is within it. Centre 5, radius
    // 2.5 and band 7 to 8 give dz 2 and half 1.5.
    float dz = std::max({z0 - circleCentre.y, 0.0f, circleCentre.y - z1});
    if (dz >= circleRadius) return false;
    float half = std::sqrt(circleRadius * circleRadius - dz * dz);
    x0 = circleCentre.x - half, x1 = circleCentre.x + half;
    return true;
  }
  // A convex shape's slice of the band is bounded by its edges clipped to the band.
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  for (size_t i = 0; i < hull.size(); ++i) {
    Vector2 a = hull[i], b = hull[(i + 1) % hull.size()];
    float t0 = 0, t1 = 1;
    // A level edge has no z to divide by; it counts whole or not at all.
    if (a.y == b.y) {
      if (a.y < z0 || a.y > z1) continue;
    } else {
      // Where along the edge the band begins and ends: an edge from z 0 to 4 in the band 1 to 3 is
      // kept from 0.25 to 0.75.
      float ta = (z0 - a.y) / (b.y - a.y), tb = (z1 - a.y) / (b.y - a.y);
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta), t1 = std::min(t1, tb);
      if (t0 > t1) continue;
    }
    float xa = a.x + (b.x - a.x) * t0, xb = a.x + (b.x - a.x) * t1;
    lo = std::min({lo, xa, xb}), hi = std::max({hi, xa, xb});
  }
  x0 = lo, x1 = hi;
  // If no edge met the band, lo is still above hi. x0 and x1 are overwritten even then.
  return lo <= hi;
}

bool NavFootprint::MovedFrom(const NavFootprint& o, float tolerance) const {
  float t2 = tolerance * tolerance;
  if (isCircle() != o.isCircle()) return true;
  if (isCircle())
    return (circleCentre - o.circleCentre).SqrMagnitude() > t2 || std::fabs(circleRadius - o.circleRadius) > tolerance;
  // Corners are compared by index, so a different corner count, or a hull that now starts at
  // another corner, can count as a move.
  if (hull.size() != o.hull.size()) return true;
  for (size_t i = 0; i < hull.size(); ++i)
    if ((hull[i] - o.hull[i]).SqrMagnitude() > t2) return true;
  return false;
}

}  // namespace engine
