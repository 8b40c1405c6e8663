#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectSameRotation(Quaternion a, Quaternion b) {
  // q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f) << "angle " << Quaternion::Angle(a, b);
}

struct EulerCase {
  Vector3 euler, input, expected;
};

TEST(WorldMath, EulerTurnsAxesAsWorkedOut) {
  const EulerCase cases[] = {
      {{0, 90, 0}, Vector3::Right(), {0, 0, -1}},
      {{0, 90, 0}, Vector3::Forward(), {1, 0, 0}},
      {{90, 0, 0}, Vector3::Forward(), {0, -1, 0}},
      {{90, 0, 0}, Vector3::Up(), {0, 0, 1}},
      {{0, 0, 90}, Vector3::Right(), {0, 1, 0}},
      // Z first, then X: +X goes to +Y, then to +Z (X first would leave it at +X, then +Y).
      {{90, 0, 90}, Vector3::Right(), {0, 0, 1}},
      // ...then Y: +Z goes to +X.
      {{90, 90, 90}, Vector3::Right(), {1, 0, 0}},
      // A positive yaw of 30 turns +X into (cos, 0, -sin).
      {{0, 30, 0}, Vector3::Right(), {std::cos(0.5235988f), 0, -std::sin(0.5235988f)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
    ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
  }
}

TEST(WorldMath, EulerAnglesComeBack) {
  for (Vector3 e : {Vector3{30, 45, 60}, Vector3{55, 0, 0}, Vector3{10, 200, 300}, Vector3{340, 90.5f, 0}}) {
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    ExpectSameRotation(Quaternion::Euler(back), Quaternion::Euler(e));
    ExpectNear(back, e, 2e-3f);
  }
}

TEST(WorldMath, LookRotationMatchesEuler) {
  ExpectSameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0));
  ExpectSameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
  ExpectSameRotation(Quaternion::LookRotation({0, -1, 1}), Quaternion::Euler(45, 0, 0));
  // Up leaning toward +X while looking along +Z is a roll of -90.
  ExpectSameRotation(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()), Quaternion::Euler(0, 0, -90));
  // The forward it was given is where +Z goes.
  Vector3 f = Vector3{1, -2, 3}.Normalized();
  ExpectNear(Quaternion::LookRotation(f) * Vector3::Forward(), f);
}

TEST(WorldMath, WallYawsAlongTheTileEdges) {
  // A wall looks along edge j, from corner j to corner j + 1 (corners every -60 degrees from +X).
  const float yaws[6] = {210, 270, 330, 30, 90, 150};
  for (int j = 0; j < 6; ++j) {
    auto corner = [](int k) {
      float a = -60.0f * k * 0.017453293f;
      return Vector3{3.075f * std::cos(a), 0, 3.075f * std::sin(a)};
    };
    Vector3 along = corner((j + 1) % 6) - corner(j);
    Vector3 e = Quaternion::LookRotation(along, Vector3::Up()).EulerAngles();
    EXPECT_NEAR(e.y, yaws[j], 1e-3f) << "edge " << j;
    EXPECT_NEAR(std::fmod(e.z + 1, 360.0f) - 1, 0, 1e-3f);
  }
}

TEST(WorldMath, SlerpHalfwayAndBeyond) {
  Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  ExpectSameRotation(Quaternion::Slerp(a, b, 0), a);
  ExpectSameRotation(Quaternion::Slerp(a, b, 1), b);
  // Clamped stays at the ends; unclamped keeps turning.
  ExpectSameRotation(Quaternion::Slerp(a, b, 1.5f), b);
  ExpectSameRotation(Quaternion::Slerp(a, b, -0.5f), a);
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 135, 0));
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::Euler(0, -45, 0));
  // The short way round even when the signs disagree.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
}

TEST(WorldMath, RayNormalisesAndBoundsTransform) {
  engine::Ray r({1, 2, 3}, {0, 0, 5});
  ExpectNear(r.direction, {0, 0, 1});
  ExpectNear(r.GetPoint(2), {1, 2, 5});

  engine::Bounds b({0, 0, 0}, {2, 2, 2});
  auto m = engine::Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 45, 0), {1, 3, 1});
  engine::Bounds t = b.Transformed(m);
  ExpectNear(t.center, {10, 0, 0});
  ExpectNear(t.extents, {std::sqrt(2.0f), 3, std::sqrt(2.0f)});
  b.Encapsulate(Vector3{4, 0, 0});
  ExpectNear(b.min(), {-1, -1, -1});
  ExpectNear(b.max(), {4, 1, 1});
  EXPECT_TRUE(b.Contains({3.9f, 0.5f, -0.5f}));
  EXPECT_FALSE(b.Contains({4.1f, 0, 0}));
}

}  // namespace
