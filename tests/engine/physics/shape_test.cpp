// The shape tests checked against each other: ray entries lie on the surface the distance test
// sees, and the general distance agrees with closed forms where there are some.
#include "engine/physics/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/math/quaternion.h"

namespace engine::collision {
namespace {

// A radius of 0 turns the sphere into a bare point, which is how Outside and the closed-form tests
// measure a single position.
Shape Sphere(Vector3 c, float r) {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.center = c;
  s.radius = r;
  return s;
}

// The axes are the world's right, up and forward turned by q. Dotting an offset from the center
// with them gives local coordinates, which the closed-form box test depends on.
Shape Turned(Shape s, Quaternion q) {
  s.axis[0] = q * Vector3::Right();
  s.axis[1] = q * Vector3::Up();
  s.axis[2] = q * Vector3::Forward();
  return s;
}

Shape Box(Vector3 c, Vector3 half, Quaternion q = {}) {
  Shape s;
  s.kind = ShapeKind::Box;
  s.center = c;
  s.halfExtents = half;
  return Turned(s, q);
}

// The radius r runs to a corner, not to the middle of a side. With r = 3 a side lies 3 * √3 / 2,
// about 2.598, from the center.
Shape Hex(Vector3 c, float r, float halfHeight, bool pointy, Quaternion q = {}) {
  Shape s;
  s.kind = ShapeKind::HexPrism;
  s.center = c;
  s.hexRadius = r;
  s.halfHeight = halfHeight;
  s.pointy = pointy;
  return Turned(s, q);
}

// The segment is stored as a half: the core runs from c - halfSegment to c + halfSegment, with r
// added around it. Any turn has to be in halfSegment already, since the axes are not set here.
Shape Capsule(Vector3 c, Vector3 halfSegment, float r) {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.center = c;
  s.segment = halfSegment;
  s.radius = r;
  return s;
}

// Signed-ish distance from a point to the solid: <= 0 inside.
float Outside(const Shape& s, Vector3 p) { return CoreDistance(Sphere(p, 0), s, 1e30f) - s.margin(); }

// The standard leaves the exact output of the distributions to the library, so a case number names
// the same shape only within one build.
Shape RandomShape(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(-1, 1), size(0.2f, 2);
  Vector3 c(u(rng) * 3, u(rng) * 3, u(rng) * 3);
  Quaternion q = Quaternion::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180);
  switch (rng() % 4) {
    case 0: return Sphere(c, size(rng));
    case 1: return Capsule(c, q * Vector3(0, size(rng), 0), size(rng) * 0.5f);
    case 2: return Box(c, {size(rng), size(rng), size(rng)}, q);
    default: return Hex(c, size(rng), size(rng) * 0.5f, rng() % 2 == 0, q);
  }
}

TEST(Shape, RayEntriesLieOnTheSurfaceAndMissesStayOutside) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  int hits = 0, misses = 0;
  for (int i = 0; i < 3000; ++i) {
    Shape s = RandomShape(rng);
    Vector3 o(u(rng) * 8, u(rng) * 8, u(rng) * 8);
    // The aim point is jittered by up to 2.5 per axis around the center, which gives both hits and
    // misses. Normalizing makes h.t a distance in world units.
    Vector3 d = (s.center + Vector3(u(rng), u(rng), u(rng)) * 2.5f - o).Normalized();
    RayHit h;
    float start = Outside(s, o);
    if (start <= 0) {
      EXPECT_FALSE(Raycast(s, o, d, 100, h)) << "a ray from inside hits its own shape";
      continue;
    }
    // So close to the surface, rounding could decide between a start inside and one outside, so
    // such origins are not judged.
    if (start < 1e-2f) continue;
    if (Raycast(s, o, d, 100, h)) {
      ++hits;
      Vector3 p = o + d * h.t;
      ASSERT_NEAR(Outside(s, p), 0, 2e-3f) << "case " << i;
      // A point 2% short of the entry must still be outside, which shows that h.t is the near
      // crossing and not the far side. For shorter hits that step back would be under 0.01, too
      // close to the surface to judge.
      if (h.t > 0.5f) {
        EXPECT_GT(Outside(s, o + d * (h.t * 0.98f)), 0) << "case " << i;
      }
      EXPECT_NEAR(h.normal.Magnitude(), 1, 1e-3f);
      EXPECT_LE(Vector3::Dot(h.normal, d), 1e-4f) << "the normal faces the ray";
      // Just past the surface, along the inward normal, is inside.
      EXPECT_LE(Outside(s, p - h.normal * 1e-2f), 1e-5f) << "case " << i;
    } else {
      ++misses;
      // A miss is checked by walking 20 units along the ray in steps of 0.1. A grazing ray may
      // read up to 0.001 inside through rounding.
      for (int k = 0; k <= 200; ++k) ASSERT_GT(Outside(s, o + d * (k * 0.1f)), -1e-3f) << "case " << i;
    }
  }
  // Without these floors the test would still pass if the generator stopped producing hits or
  // misses.
  EXPECT_GT(hits, 500);
  EXPECT_GT(misses, 200);
}

TEST(Shape, RayStopsAtMaxDistance) {
  Shape s = Sphere({0, 0, 5}, 1);
  RayHit h;
  // The near side is at 5 - 1 = 4, so a limit of 3.99 falls short, while a limit of exactly 4
  // still counts as a hit.
  EXPECT_FALSE(Raycast(s, {}, Vector3::Forward(), 3.99f, h));
  EXPECT_TRUE(Raycast(s, {}, Vector3::Forward(), 4, h));
  EXPECT_FLOAT_EQ(h.t, 4);
}

TEST(Shape, HexOrientationPutsCornersWhereAsked) {
  Shape flat = Hex({}, 3, 0.5f, false), pointy = Hex({}, 3, 0.5f, true);
  RayHit h;
  // Flat: a corner on +X, an edge facing +Z at the apothem.
  ASSERT_TRUE(Raycast(flat, {10, 0, 0}, Vector3::Left(), 100, h));
  EXPECT_NEAR(h.t, 7, 1e-4f);
  ASSERT_TRUE(Raycast(flat, {0, 0, 10}, Vector3::Back(), 100, h));
  // The side is about 2.598 from the center, so the ray travels about 7.402, against 7 to a
  // corner.
  EXPECT_NEAR(h.t, 10 - 3 * std::sqrt(3.0f) / 2, 1e-4f);
  EXPECT_EQ(h.normal, Vector3::Forward());
  // The pointy prism has its corner on +Z, so the same ray now stops at 10 - 3 = 7.
  ASSERT_TRUE(Raycast(pointy, {0, 0, 10}, Vector3::Back(), 100, h));
  EXPECT_NEAR(h.t, 7, 1e-4f);
  Aabb b = ComputeBounds(flat);
  EXPECT_NEAR(b.max.x, 3, 1e-5f);
  EXPECT_NEAR(b.max.z, 3 * std::sqrt(3.0f) / 2, 1e-5f);
  EXPECT_NEAR(b.max.y, 0.5f, 1e-5f);
}

TEST(Shape, DistanceMatchesClosedFormsForPointsAgainstBoxesAndSegments) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    Vector3 p(u(rng) * 4, u(rng) * 4, u(rng) * 4);
    Quaternion q = Quaternion::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180);
    Shape box = Box({u(rng), u(rng), u(rng)}, {1 + u(rng) * 0.5f, 1 + u(rng) * 0.5f, 0.5f + u(rng) * 0.4f}, q);
    Vector3 l(Vector3::Dot(p - box.center, box.axis[0]), Vector3::Dot(p - box.center, box.axis[1]),
              Vector3::Dot(p - box.center, box.axis[2]));
    Vector3 h = box.halfExtents;
    // Clamping the local point to the half extents gives the nearest point of the box. A point
    // inside clamps to itself, so the expected distance there is 0 and not a negative depth.
    Vector3 c(std::clamp(l.x, -h.x, h.x), std::clamp(l.y, -h.y, h.y), std::clamp(l.z, -h.z, h.z));
    ASSERT_NEAR(CoreDistance(Sphere(p, 0), box, 1e30f), (l - c).Magnitude(), 1e-3f) << "case " << i;

    Shape cap = Capsule({u(rng), u(rng), u(rng)}, q * Vector3(0, 1.5f, 0), 0.3f);
    Vector3 a = cap.center - cap.segment, ab = cap.segment * 2;
    // This projects p onto the segment, with 0 at one end and 1 at the other. The capsule's radius
    // of 0.3 is left out of the expected value because CoreDistance measures to the core alone.
    float t = std::clamp(Vector3::Dot(p - a, ab) / ab.SqrMagnitude(), 0.0f, 1.0f);
    ASSERT_NEAR(CoreDistance(Sphere(p, 0), cap, 1e30f), (a + ab * t - p).Magnitude(), 1e-3f) << "case " << i;
  }
}

TEST(Shape, SpheresMeetHexPrismsAsTheGeneralDistanceSays) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> u(-1, 1);
  int near = 0;
  for (int i = 0; i < 3000; ++i) {
    Quaternion q = Quaternion::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180);
    Shape hex = Hex({u(rng), u(rng), u(rng)}, 1.5f + u(rng), 0.5f + u(rng) * 0.4f, i % 2 == 0, q);
    Vector3 p(u(rng) * 4, u(rng) * 4, u(rng) * 4);
    float r = 0.2f + (u(rng) + 1);
    float gap = CoreDistance(Sphere(p, 0), hex, 1e30f) - r;
    // Within 0.001 of touching, the two methods may round to different sides, so those cases are
    // not compared.
    if (std::fabs(gap) < 1e-3f) continue;
    // Counts spheres that stay clear by less than 0.3, the cases where a loose test would wrongly
    // report a touch. The floor after the loop makes sure there are enough of them.
    near += gap < 0.3f && gap > 0;
    ASSERT_EQ(Overlap(Sphere(p, r), hex), gap < 0) << "case " << i;
  }
  EXPECT_GT(near, 50);
}

TEST(Shape, OverlapOfSolidsMatchesSampledPoints) {
  // A point inside both solids, found on a coarse grid, means they overlap.
  std::mt19937 rng(3);
  int overlapping = 0, apart = 0;
  for (int i = 0; i < 300; ++i) {
    Shape a = RandomShape(rng), b = RandomShape(rng);
    bool sampled = false;
    // Anything the two solids share lies within the bounds of a, so a grid of 13 points per side
    // over that box is enough to look through.
    Aabb box = ComputeBounds(a);
    for (int x = 0; x <= 12 && !sampled; ++x)
      for (int y = 0; y <= 12 && !sampled; ++y)
        for (int z = 0; z <= 12 && !sampled; ++z) {
          Vector3 p = box.min + Vector3::Scale(box.max - box.min, Vector3(x / 12.0f, y / 12.0f, z / 12.0f));
          sampled = Outside(a, p) <= 0 && Outside(b, p) <= 0;
        }
    bool o = Overlap(a, b);
    EXPECT_EQ(Overlap(b, a), o);
    // The check runs one way only: a thin overlap can slip between grid points, so finding no
    // sample proves nothing.
    if (sampled) {
      EXPECT_TRUE(o) << "case " << i;
    }
    if (!o) {
      ++apart;
      // Separated: the distance between the cores exceeds the summed radii.
      EXPECT_GT(CoreDistance(a, b, 1e30f), a.margin() + b.margin()) << "case " << i;
    } else {
      ++overlapping;
    }
  }
  EXPECT_GT(overlapping, 30);
  EXPECT_GT(apart, 30);
}

TEST(Shape, NeighbouringTilesTouchAndSpacedOnesDoNot) {
  float apothem = 3 * std::sqrt(3.0f) / 2;
  Shape a = Hex({}, 3, 0.4f, false);
  // The neighbour across the +Z edge.
  EXPECT_TRUE(Overlap(a, Hex({0, 0, 2 * apothem}, 3, 0.4f, false)));
  // Centers two apothems apart, about 5.196, share a face and count as overlapping. A gap of 0.01
  // must already separate them, which limits any slack in Overlap.
  EXPECT_FALSE(Overlap(a, Hex({0, 0, 2 * apothem + 0.01f}, 3, 0.4f, false)));
  // Across a slanted edge, at 30° from +X.
  Vector3 slanted(std::cos(0.5236f) * 2 * apothem, 0, std::sin(0.5236f) * 2 * apothem);
  EXPECT_TRUE(Overlap(a, Hex(slanted, 3, 0.4f, false)));
  // Scaling by 1.002 opens a gap of about 0.01 across the slanted side.
  EXPECT_FALSE(Overlap(a, Hex(slanted * 1.002f, 3, 0.4f, false)));
  // A unit's sphere resting on the tile's top.
  EXPECT_TRUE(Overlap(a, Sphere({1, 0.9f, 1}, 0.5f)));
  // The top is at 0.4 and the radius is 0.5, so the sphere touches at 0.9 and is clear at 0.91.
  EXPECT_FALSE(Overlap(a, Sphere({1, 0.91f, 1}, 0.5f)));
}

TEST(Shape, TurnedBoxesMeetOnlyWhenTheyTouch) {
  Quaternion q = Quaternion::Euler(0, 45, 0);
  Shape a = Box({}, {1, 1, 1}, q);  // its corner reaches √2 along +X
  // The corner at 1.414 meets a box reaching 1 back from its center, so contact ends at 2.414,
  // between 2.4 and 2.42.
  EXPECT_TRUE(Overlap(a, Box({2.4f, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(Overlap(a, Box({2.42f, 0, 0}, {1, 1, 1})));
  // The capsule stands upright past both ends of the box, so only its radius counts: 1.414 + 0.5 =
  // 1.914.
  EXPECT_TRUE(Overlap(a, Capsule({1.9f, 0, 0}, {0, 3, 0}, 0.5f)));
  EXPECT_FALSE(Overlap(a, Capsule({1.95f, 0, 0}, {0, 3, 0}, 0.5f)));
}

}  // namespace
}  // namespace engine::collision
