#pragma once
#include <algorithm>

#include "engine/math/vector.h"

// World-space collision shapes and the exact tests between them. The physics service keeps one
// Shape per collider; nothing here knows about objects or components.
namespace engine::collision {

struct Aabb {
  Vector3 min, max;

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  void Encapsulate(const Aabb& o);
  // Whether a ray (origin o, inverse direction inv) passes through the box within [0, maxT].
  bool RayOverlaps(Vector3 o, Vector3 inv, float maxT) const {
    // min and max pass over the NaN of a zero direction lying on a face.
    float a = (min.x - o.x) * inv.x, b = (max.x - o.x) * inv.x;
    float t0 = std::max(0.0f, std::min(a, b)), t1 = std::min(maxT, std::max(a, b));
    a = (min.y - o.y) * inv.y, b = (max.y - o.y) * inv.y;
    t0 = std::max(t0, std::min(a, b)), t1 = std::min(t1, std::max(a, b));
    a = (min.z - o.z) * inv.z, b = (max.z - o.z) * inv.z;
    t0 = std::max(t0, std::min(a, b)), t1 = std::min(t1, std::max(a, b));
    return t0 <= t1;
  }
};

enum class ShapeKind : unsigned char { Sphere, Capsule, Box, HexPrism };

// Each shape is a convex core (point, segment, box, hexagonal prism) swept by a radius.
struct Shape {
  ShapeKind kind = ShapeKind::Sphere;
  Vector3 center;
  // The collider's frame in world space: its right, up and forward directions.
  Vector3 axis[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  float radius = 0;      // sphere and capsule radius
  Vector3 segment;       // capsule: from the centre to one end of the core segment
  Vector3 halfExtents;   // box
  float hexRadius = 0;   // hex prism: centre to corner
  float halfHeight = 0;  // hex prism
  bool pointy = false;   // hex prism: corners on the local ±Z axis, else on ±X

  float margin() const { return kind == ShapeKind::Sphere || kind == ShapeKind::Capsule ? radius : 0; }
};

Aabb ComputeBounds(const Shape& s);

// First entry of a ray into the shape, at distance t in [0, maxDistance]. A ray that starts
// inside the shape does not hit it.
struct RayHit {
  float t = 0;
  Vector3 normal;
};
bool Raycast(const Shape& s, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit);

// Whether two shapes touch or overlap.
bool Overlap(const Shape& a, const Shape& b);

// Distance between the convex cores of two shapes, 0 when they intersect; stops early once the
// distance is known to exceed limit (and then returns some value above limit).
float CoreDistance(const Shape& a, const Shape& b, float limit);

}  // namespace engine::collision
