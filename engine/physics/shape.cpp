#include "engine/physics/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::collision {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kCos30 = 0.866025404f;

// Edge normals of the hexagon in its local XZ plane, as (cos, sin) of their angle from +X. A flat
// hexagon has its corners on ±X, so its edges face 30°, 90° and 150°; a pointy one is turned by 30°.
struct Dir2 {
  float c, s;
};
constexpr Dir2 kFlatNormals[3] = {{kCos30, 0.5f}, {0, 1}, {-kCos30, 0.5f}};
constexpr Dir2 kPointyNormals[3] = {{1, 0}, {0.5f, kCos30}, {-0.5f, kCos30}};

Vector3 Local(const Shape& s, Vector3 v) {
  return {Vector3::Dot(v, s.axis[0]), Vector3::Dot(v, s.axis[1]), Vector3::Dot(v, s.axis[2])};
}
Vector3 World(const Shape& s, Vector3 v) { return s.axis[0] * v.x + s.axis[1] * v.y + s.axis[2] * v.z; }

bool RaySphere(Vector3 c, float r, Vector3 o, Vector3 d, float maxT, RayHit& hit) {
  if (r <= 0) return false;
  Vector3 oc = o - c;
  float b = Vector3::Dot(oc, d);
  float cc = Vector3::Dot(oc, oc) - r * r;
  if (cc <= 0 || b > 0) return false;  // starts inside, or points away
  float disc = b * b - cc;
  if (disc < 0) return false;
  float t = std::max(-b - std::sqrt(disc), 0.0f);
  if (t > maxT) return false;
  hit.t = t;
  hit.normal = (oc + d * t) / r;
  return true;
}

float SqrDistancePointSegment(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  float t = len2 > 0 ? std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (a + ab * t - p).SqrMagnitude();
}

bool RayCapsule(const Shape& s, Vector3 o, Vector3 d, float maxT, RayHit& hit) {
  Vector3 p0 = s.center - s.segment, p1 = s.center + s.segment;
  float r = s.radius;
  if (r <= 0 || SqrDistancePointSegment(o, p0, p1) <= r * r) return false;
  // A finite cylinder between two end spheres, all inside the infinite cylinder: a ray that
  // enters that cylinder beside the segment hits the side; otherwise only one end can be hit.
  float halfLen = s.segment.Magnitude();
  if (halfLen < 1e-6f) return RaySphere(s.center, r, o, d, maxT, hit);
  Vector3 u = s.segment / halfLen;
  Vector3 oc = o - s.center;
  float du = Vector3::Dot(d, u), ou = Vector3::Dot(oc, u);
  Vector3 dp = d - u * du, op = oc - u * ou;
  float a = dp.SqrMagnitude();
  if (a > 1e-12f) {
    float b = Vector3::Dot(op, dp);
    float c = op.SqrMagnitude() - r * r;
    float disc = b * b - a * c;
    if (disc < 0) return false;
    float t = (-b - std::sqrt(disc)) / a;
    float y = ou + t * du;
    if (t >= 0 && std::fabs(y) <= halfLen) {
      if (t > maxT) return false;
      hit = {t, (op + dp * t) / r};
      return true;
    }
    return RaySphere((t >= 0 ? y : ou) < 0 ? p0 : p1, r, o, d, maxT, hit);
  }
  // Along the axis: the end facing the origin.
  return RaySphere(ou < 0 ? p0 : p1, r, o, d, maxT, hit);
}

// Slab clipping for the box and the hexagonal prism, in the shape's local frame.
struct Slabs {
  float enter = -kInf, exit = kInf;
  Vector3 normal;  // local
  bool inside = true;

  // The slab |dot(p, n)| <= h; oc and dc are the origin and direction along n.
  void Clip(float oc, float dc, float h, Vector3 n) {
    if (std::fabs(oc) > h) inside = false;
    if (std::fabs(dc) < 1e-12f) {
      if (std::fabs(oc) > h) exit = -kInf;  // parallel and outside: no entry
      return;
    }
    float inv = 1.0f / dc;
    float t1 = (-h - oc) * inv, t2 = (h - oc) * inv;
    float nearT = std::min(t1, t2), farT = std::max(t1, t2);
    if (nearT > enter) {
      enter = nearT;
      normal = dc > 0 ? -n : n;
    }
    exit = std::min(exit, farT);
  }
  bool Hit(float maxT) const { return !inside && enter >= 0 && enter <= exit && enter <= maxT; }
};

bool RayBox(const Shape& s, Vector3 o, Vector3 d, float maxT, RayHit& hit) {
  Vector3 ol = Local(s, o - s.center), dl = Local(s, d);
  Slabs k;
  k.Clip(ol.x, dl.x, s.halfExtents.x, Vector3::Right());
  k.Clip(ol.y, dl.y, s.halfExtents.y, Vector3::Up());
  k.Clip(ol.z, dl.z, s.halfExtents.z, Vector3::Forward());
  if (!k.Hit(maxT)) return false;
  hit = {k.enter, World(s, k.normal)};
  return true;
}

bool RayHex(const Shape& s, Vector3 o, Vector3 d, float maxT, RayHit& hit) {
  Vector3 ol = Local(s, o - s.center), dl = Local(s, d);
  Slabs k;
  k.Clip(ol.y, dl.y, s.halfHeight, Vector3::Up());
  float apothem = s.hexRadius * kCos30;
  for (const Dir2& n : s.pointy ? kPointyNormals : kFlatNormals)
    k.Clip(ol.x * n.c + ol.z * n.s, dl.x * n.c + dl.z * n.s, apothem, {n.c, 0, n.s});
  if (!k.Hit(maxT)) return false;
  hit = {k.enter, World(s, k.normal)};
  return true;
}

// Half-extent along world axis j of the hexagon's six corners.
float HexSpan(const Shape& s, int j) {
  float best = 0;
  for (int k = 0; k < 3; ++k) {
    float angle = (s.pointy ? 30.0f : 0.0f) + 60.0f * static_cast<float>(k);
    float c = std::cos(angle * 0.01745329252f), sn = std::sin(angle * 0.01745329252f);
    Vector3 corner = s.axis[0] * (c * s.hexRadius) + s.axis[2] * (sn * s.hexRadius);
    best = std::max(best, std::fabs(j == 0 ? corner.x : j == 1 ? corner.y : corner.z));
  }
  return best;
}

// Squared distance from a point to the solid hexagonal prism.
float SqrDistancePointHex(const Shape& s, Vector3 p) {
  Vector3 l = Local(s, p - s.center);
  float dy = std::max(std::fabs(l.y) - s.halfHeight, 0.0f);
  // Fold into the quarter where the corner lies on the first axis and an edge faces the second.
  float x = std::fabs(s.pointy ? l.z : l.x), z = std::fabs(s.pointy ? l.x : l.z);
  float r = s.hexRadius, a = r * kCos30;
  float d2 = 0;
  if (z > a || x * kCos30 + z * 0.5f > a) {
    // Outside: nearest of the facing edge (0, a)-(r/2, a) and the slanted one (r/2, a)-(r, 0).
    float ex = std::clamp(x, 0.0f, r * 0.5f);
    float top = (x - ex) * (x - ex) + (z - a) * (z - a);
    float sx = r * 0.5f, sz = a, dx = r * 0.5f, dz = -a;
    float t = std::clamp(((x - sx) * dx + (z - sz) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
    float qx = sx + dx * t - x, qz = sz + dz * t - z;
    d2 = std::min(top, qx * qx + qz * qz);
  }
  return d2 + dy * dy;
}

float Component(Vector3 v, int j) { return j == 0 ? v.x : j == 1 ? v.y : v.z; }
}  // namespace

void Aabb::Encapsulate(const Aabb& o) {
  min = {std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)};
  max = {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)};
}

Aabb ComputeBounds(const Shape& s) {
  Vector3 e;
  switch (s.kind) {
    case ShapeKind::Sphere:
      e = {s.radius, s.radius, s.radius};
      break;
    case ShapeKind::Capsule:
      e = Vector3(std::fabs(s.segment.x), std::fabs(s.segment.y), std::fabs(s.segment.z)) +
          Vector3(s.radius, s.radius, s.radius);
      break;
    case ShapeKind::Box:
      for (int j = 0; j < 3; ++j) {
        float h = 0;
        for (int i = 0; i < 3; ++i) h += std::fabs(Component(s.axis[i], j)) * Component(s.halfExtents, i);
        (j == 0 ? e.x : j == 1 ? e.y : e.z) = h;
      }
      break;
    case ShapeKind::HexPrism:
      for (int j = 0; j < 3; ++j)
        (j == 0 ? e.x : j == 1 ? e.y : e.z) = HexSpan(s, j) + std::fabs(Component(s.axis[1], j)) * s.halfHeight;
      break;
  }
  return {s.center - e, s.center + e};
}

bool Raycast(const Shape& s, Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit) {
  switch (s.kind) {
    case ShapeKind::Sphere: return RaySphere(s.center, s.radius, origin, direction, maxDistance, hit);
    case ShapeKind::Capsule: return RayCapsule(s, origin, direction, maxDistance, hit);
    case ShapeKind::Box: return RayBox(s, origin, direction, maxDistance, hit);
    case ShapeKind::HexPrism: return RayHex(s, origin, direction, maxDistance, hit);
  }
  return false;
}

bool Overlap(const Shape& a, const Shape& b) {
  const Shape* p = &a;
  const Shape* q = &b;
  if (p->kind > q->kind) std::swap(p, q);
  float reach = p->margin() + q->margin();
  if (p->kind == ShapeKind::Sphere && q->kind == ShapeKind::Sphere)
    return (p->center - q->center).SqrMagnitude() <= reach * reach;
  if (p->kind == ShapeKind::Sphere && q->kind == ShapeKind::Capsule)
    return SqrDistancePointSegment(p->center, q->center - q->segment, q->center + q->segment) <= reach * reach;
  if (p->kind == ShapeKind::Sphere && q->kind == ShapeKind::Box) {
    Vector3 l = Local(*q, p->center - q->center);
    Vector3 h = q->halfExtents;
    Vector3 c(std::clamp(l.x, -h.x, h.x), std::clamp(l.y, -h.y, h.y), std::clamp(l.z, -h.z, h.z));
    return (l - c).SqrMagnitude() <= reach * reach;
  }
  if (p->kind == ShapeKind::Sphere && q->kind == ShapeKind::HexPrism)
    return SqrDistancePointHex(*q, p->center) <= reach * reach;
  return CoreDistance(*p, *q, reach) <= reach + 1e-5f;
}

}  // namespace engine::collision
