// Distance between convex cores by GJK (van den Bergen's formulation, Ericson's sub-simplex tests).
#include <algorithm>
#include <cmath>

#include "engine/physics/shape.h"

namespace engine::collision {

namespace {
constexpr float kCos30 = 0.866025404f;

Vector3 CoreSupport(const Shape& s, Vector3 d) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return s.center;
    case ShapeKind::Capsule:
      return Vector3::Dot(d, s.segment) >= 0 ? s.center + s.segment : s.center - s.segment;
    case ShapeKind::Box: {
      Vector3 p = s.center;
      p += s.axis[0] * (Vector3::Dot(d, s.axis[0]) >= 0 ? s.halfExtents.x : -s.halfExtents.x);
      p += s.axis[1] * (Vector3::Dot(d, s.axis[1]) >= 0 ? s.halfExtents.y : -s.halfExtents.y);
      p += s.axis[2] * (Vector3::Dot(d, s.axis[2]) >= 0 ? s.halfExtents.z : -s.halfExtents.z);
      return p;
    }
    case ShapeKind::HexPrism: {
      // Corners at 60° steps, starting on +X (flat) or at 30° (pointy).
      static constexpr float kFlat[6][2] = {{1, 0}, {0.5f, kCos30}, {-0.5f, kCos30}, {-1, 0}, {-0.5f, -kCos30}, {0.5f, -kCos30}};
      static constexpr float kPointy[6][2] = {{kCos30, 0.5f}, {0, 1}, {-kCos30, 0.5f}, {-kCos30, -0.5f}, {0, -1}, {kCos30, -0.5f}};
      const auto& corners = s.pointy ? kPointy : kFlat;
      float dx = Vector3::Dot(d, s.axis[0]), dz = Vector3::Dot(d, s.axis[2]);
      int best = 0;
      float bestDot = -1e30f;
      for (int k = 0; k < 6; ++k) {
        float v = corners[k][0] * dx + corners[k][1] * dz;
        if (v > bestDot) {
          bestDot = v;
          best = k;
        }
      }
      return s.center + s.axis[0] * (corners[best][0] * s.hexRadius) + s.axis[2] * (corners[best][1] * s.hexRadius) +
             s.axis[1] * (Vector3::Dot(d, s.axis[1]) >= 0 ? s.halfHeight : -s.halfHeight);
    }
  }
  return s.center;
}

struct Closest {
  Vector3 point;
  int keep;  // bit i: vertex i of the sub-simplex stays
};

Closest OnSegment(Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  if (len2 < 1e-20f) return {a, 1};
  float t = -Vector3::Dot(a, ab) / len2;
  if (t <= 0) return {a, 1};
  if (t >= 1) return {b, 2};
  return {a + ab * t, 3};
}

Closest OnTriangle(Vector3 a, Vector3 b, Vector3 c) {
  Vector3 ab = b - a, ac = c - a;
  Vector3 n = Vector3::Cross(ab, ac);
  if (n.SqrMagnitude() <= 1e-12f * ab.SqrMagnitude() * ac.SqrMagnitude()) {
    // Degenerate: the best of its edges.
    Closest e[3] = {OnSegment(a, b), OnSegment(a, c), OnSegment(b, c)};
    int masks[3][2] = {{1, 2}, {1, 4}, {2, 4}};
    int best = 0;
    for (int i = 1; i < 3; ++i)
      if (e[i].point.SqrMagnitude() < e[best].point.SqrMagnitude()) best = i;
    int keep = 0;
    if (e[best].keep & 1) keep |= masks[best][0];
    if (e[best].keep & 2) keep |= masks[best][1];
    return {e[best].point, keep};
  }
  float d1 = -Vector3::Dot(ab, a), d2 = -Vector3::Dot(ac, a);
  if (d1 <= 0 && d2 <= 0) return {a, 1};
  float d3 = -Vector3::Dot(ab, b), d4 = -Vector3::Dot(ac, b);
  if (d3 >= 0 && d4 <= d3) return {b, 2};
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return {a + ab * (d1 / (d1 - d3)), 3};
  float d5 = -Vector3::Dot(ab, c), d6 = -Vector3::Dot(ac, c);
  if (d6 >= 0 && d5 <= d6) return {c, 4};
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return {a + ac * (d2 / (d2 - d6)), 5};
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return {b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))), 6};
  float denom = 1.0f / (va + vb + vc);
  return {a + ab * (vb * denom) + ac * (vc * denom), 7};
}

struct Simplex {
  Vector3 p[4];
  int n = 0;

  void Keep(const int* index, int count, int mask) {
    Vector3 q[4];
    int m = 0;
    for (int i = 0; i < count; ++i)
      if (mask >> i & 1) q[m++] = p[index[i]];
    for (int i = 0; i < m; ++i) p[i] = q[i];
    n = m;
  }
};

// Closest point of the simplex to the origin, reducing it to the vertices that span that point.
// Returns false when the origin lies inside a full tetrahedron.
bool Reduce(Simplex& s, Vector3& v) {
  static constexpr int kAll[3] = {0, 1, 2};
  if (s.n == 1) {
    v = s.p[0];
    return true;
  }
  if (s.n == 2) {
    Closest c = OnSegment(s.p[0], s.p[1]);
    s.Keep(kAll, 2, c.keep);
    v = c.point;
    return true;
  }
  if (s.n == 3) {
    Closest c = OnTriangle(s.p[0], s.p[1], s.p[2]);
    s.Keep(kAll, 3, c.keep);
    v = c.point;
    return true;
  }
  static constexpr int kFaces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
  // A sliver of a tetrahedron cannot tell its sides apart: then take the nearest face.
  Vector3 e1 = s.p[1] - s.p[0], e2 = s.p[2] - s.p[0], e3 = s.p[3] - s.p[0];
  float volume = Vector3::Dot(e1, Vector3::Cross(e2, e3));
  bool sliver = std::fabs(volume) <= 1e-4f * e1.Magnitude() * e2.Magnitude() * e3.Magnitude();
  bool any = false;
  Closest best{};
  const int* bestFace = nullptr;
  for (const auto& f : kFaces) {
    Vector3 a = s.p[f[0]], b = s.p[f[1]], c = s.p[f[2]], d = s.p[f[3]];
    Vector3 n = Vector3::Cross(b - a, c - a);
    float sideOrigin = -Vector3::Dot(a, n);
    float sideOpposite = Vector3::Dot(d - a, n);
    if (!sliver && sideOrigin * sideOpposite >= 0) continue;  // origin on the inner side of this face
    Closest c3 = OnTriangle(a, b, c);
    if (!any || c3.point.SqrMagnitude() < best.point.SqrMagnitude()) {
      best = c3;
      bestFace = f;
      any = true;
    }
  }
  if (!any) return false;
  s.Keep(bestFace, 3, best.keep);
  v = best.point;
  return true;
}
}  // namespace

float CoreDistance(const Shape& a, const Shape& b, float limit) {
  // Start from one support point, so every later closest point is nearer than the one before.
  Vector3 d = b.center - a.center;
  if (d.SqrMagnitude() < 1e-20f) d = Vector3::Right();
  Simplex w;
  w.p[0] = CoreSupport(a, d) - CoreSupport(b, -d);
  w.n = 1;
  Vector3 v = w.p[0];
  float scale2 = v.SqrMagnitude();  // largest squared norm among the points met, for relative tolerances
  for (int iteration = 0; iteration < 48; ++iteration) {
    float vv = v.SqrMagnitude();
    if (vv <= 1e-12f * scale2 || vv < 1e-20f) return 0;
    Vector3 p = CoreSupport(a, -v) - CoreSupport(b, v);
    scale2 = std::max(scale2, p.SqrMagnitude());
    float vp = Vector3::Dot(v, p);
    // Every point of the difference lies at least vp / |v| from the origin.
    if (vp > 0 && vp * vp > vv * limit * limit) return vp / std::sqrt(vv) + 1e-6f;
    if (vv - vp <= 1e-4f * vv) break;
    bool repeated = false;
    for (int i = 0; i < w.n; ++i)
      if ((w.p[i] - p).SqrMagnitude() <= 1e-12f * scale2) repeated = true;
    if (repeated) break;
    w.p[w.n++] = p;
    Vector3 next;
    if (!Reduce(w, next)) return 0;
    // The distance only shrinks; when rounding says otherwise, the last value is the answer.
    if (next.SqrMagnitude() >= vv) break;
    v = next;
  }
  return std::sqrt(v.SqrMagnitude());
}

}  // namespace engine::collision
