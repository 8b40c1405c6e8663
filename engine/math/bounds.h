#pragma once
#include <algorithm>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"

namespace engine {

// Axis-aligned box given by its centre and half size.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  static constexpr Bounds MinMax(Vector3 lo, Vector3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  // Corner i takes max on axis k when bit k of i is set.
  constexpr Vector3 Corner(int i) const {
    return {i & 1 ? center.x + extents.x : center.x - extents.x, i & 2 ? center.y + extents.y : center.y - extents.y,
            i & 4 ? center.z + extents.z : center.z - extents.z};
  }
  constexpr bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  void Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = MinMax(lo, hi);
  }
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  // The box around this box after m (exact for the box's corners).
  Bounds Transformed(const Matrix4x4& m) const {
    Vector3 c = m.MultiplyPoint3x4(center);
    Vector3 e;
    for (int r = 0; r < 3; ++r) {
      float v = std::abs(m.m[r][0]) * extents.x + std::abs(m.m[r][1]) * extents.y + std::abs(m.m[r][2]) * extents.z;
      (r == 0 ? e.x : r == 1 ? e.y : e.z) = v;
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
  }
};

}  // namespace engine
