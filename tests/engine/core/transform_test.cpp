// A transform keeps its world matrix, rotation and inverse between changes; they must follow every
// change up its chain.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// The world matrix worked out afresh, root first.
Matrix4x4 Fresh(const Transform& t) {
  // Parents multiply from the left, grouped from the root down. Float products depend on their
  // grouping, so an exact comparison needs the cached path to multiply in this same order.
  Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  return t.parent() ? Fresh(*t.parent()) * local : local;
}

// The world rotation worked out afresh, root first.
Quaternion FreshRotation(const Transform& t) {
  return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Bit for bit: Vector3's == allows a hair.
void ExpectSame(Vector3 a, Vector3 b) {
  EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << a.x << " " << a.y << " " << a.z;
}

// EXPECT_EQ has no tolerance for floats, so a cached matrix that differs by one rounding fails.
void ExpectMatrix(const Matrix4x4& cached, const Matrix4x4& fresh) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(cached.m[r][c], fresh.m[r][c]);
}

// The cached matrix, its inverse and the rotation, bit for bit as worked out afresh.
void ExpectFresh(const Transform& t, const char* after) {
  // Adds the name of the change to any failure reported by the helpers below.
  SCOPED_TRACE(after);
  // Built from local values alone, so it does not lean on the caches being checked.
  const Matrix4x4 fresh = Fresh(t);
  ExpectMatrix(t.localToWorldMatrix(), fresh);
  ExpectMatrix(t.worldToLocalMatrix(), fresh.Inverse());
  // The parent's matrix applied to the local position, rather than the last column of fresh: equal
  // on paper, but the two may round differently.
  const Vector3 expected = t.parent() ? Fresh(*t.parent()).MultiplyPoint3x4(t.localPosition()) : t.localPosition();
  ExpectSame(t.position(), expected);
  const Vector3 probe(1.5f, -2, 0.25f);
  ExpectSame(t.InverseTransformPoint(probe), fresh.Inverse().MultiplyPoint3x4(probe));
  const Quaternion r = t.rotation(), freshR = FreshRotation(t);
  EXPECT_TRUE(r.x == freshR.x && r.y == freshR.y && r.z == freshR.z && r.w == freshR.w);
}

TEST(Transform, TheWorldMatrixFollowsEveryChangeUpTheChain) {
  World world;
  Object& a = world.CreateObject("a");
  Object& b = world.CreateObject("b", &a.transform());
  Object& c = world.CreateObject("c", &b.transform());
  Object& other = world.CreateObject("other");
  other.transform().setPosition({5, 0, -2});
  Transform& leaf = c.transform();
  leaf.setLocalPosition({1, 2, 3});
  ExpectFresh(leaf, "made");

  // The steps build on each other. After the fifth the chain is other, b, leaf, so moving a in the
  // seventh must leave the leaf where it is, until the eighth hangs it under a.
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"the root moved", [&] { a.transform().setPosition({3, 0, 1}); }},
      {"the middle turned", [&] { b.transform().setLocalEulerAngles({0, 40, 10}); }},
      {"the root scaled", [&] { a.transform().setLocalScale({2, 1, 0.5f}); }},
      {"the leaf moved", [&] { leaf.setLocalPosition({-1, 0, 4}); }},
      {"the middle moved to another parent", [&] { b.transform().SetParent(&other.transform()); }},
      {"the new root moved", [&] { other.transform().setPosition({-7, 1, 2}); }},
      {"the old root moved, now unrelated", [&] { a.transform().setPosition({100, 0, 0}); }},
      {"the leaf moved to the root, keeping its local values", [&] { leaf.SetParent(&a.transform(), false); }},
      {"the leaf left every parent", [&] { leaf.SetParent(nullptr); }},
  };
  for (const auto& step : steps) {
    (void)leaf.position();  // the matrices are worked out before each change
    step.change();
    ExpectFresh(leaf, step.what);
    // From the eighth step on b is no longer above the leaf, so checking the leaf alone would miss
    // it.
    ExpectFresh(b.transform(), step.what);
  }
}

TEST(Transform, ManyRandomChangesKeepEveryWorldMatrixFresh) {
  World world;
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-3, 3);
  std::vector<Transform*> all;
  for (int i = 0; i < 12; ++i) {
    // Objects 0, 4 and 8 start as roots; the others hang under some earlier object, which gives
    // chains of different depths.
    Transform* parent = all.empty() || i % 4 == 0 ? nullptr : all[rng() % all.size()];
    all.push_back(&world.CreateObject("t" + std::to_string(i), parent).transform());
  }
  for (int step = 0; step < 400; ++step) {
    Transform& t = *all[rng() % all.size()];
    switch (rng() % 4) {
      case 0: t.setLocalPosition({u(rng), u(rng), u(rng)}); break;
      case 1: t.setLocalEulerAngles({u(rng) * 30, u(rng) * 30, u(rng) * 30}); break;
      // With u between -3 and 3 the factor stays between 0.25 and 1.75, never zero, so the inverse
      // exists.
      case 2: t.setLocalScale({1 + u(rng) / 4, 1 + u(rng) / 4, 1 + u(rng) / 4}); break;
      // The pick may be t itself or something below it. Fresh climbs until it finds no parent, so
      // the test relies on SetParent never closing a loop.
      default: t.SetParent(rng() % 3 == 0 ? nullptr : all[rng() % all.size()], rng() % 2 == 0);
    }
    // All twelve are checked, since a change to t must reach everything below it and leave the
    // rest right.
    for (Transform* each : all) ExpectFresh(*each, "a random change");
  }
}

}  // namespace
}  // namespace engine
