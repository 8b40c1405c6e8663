/*
 * Checks rays, lines, planes and sphere overlaps against distances worked out by hand, then
 * against a plain loop over every collider. The collider tests build a scene with the fixture's
 * helpers, query the physics service and read the hit or the list. Enabling, deactivating,
 * destroying and reshaping count at once, but a moved transform needs a step, SyncTransforms or
 * auto sync before queries see it. Triggers are left out of the results, and distances are in
 * world units whatever the length of the direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "engine/math/quaternion.h"
#include "physics_fixture.h"

namespace engine::physics_test {
namespace {

using Queries = PhysicsTest;

struct RayCase {
  const char* what;
  Vector3 origin, direction;
  float maxDistance;
  LayerMask mask;
  const char* expect;  // collider's object name, or nullptr for no hit
  float distance;
  // Left empty where the normal is not checked: for misses, and for the tile's corner, where two
  // faces meet and neither normal is the one right answer.
  std::optional<Vector3> normal;
};

TEST_F(Queries, RaycastTable) {
  int a = Layers::NameToLayer("QueriesRayA");
  int b = Layers::NameToLayer("QueriesRayB");
  Sphere("trigger", {0, 1, 2}, 1, 0, true);
  Sphere("sphere", {0, 1, 5}, 1, a);
  Box("box", {0, 1, 10}, {2, 2, 2}, b);
  Capsule("capsule", {5, 1, 0}, 0.5f, 2);
  Tile("tile", {0, 0, -10});
  Box("turned", {10, 1, 10}, {2, 2, 2}).transform().setRotation(Quaternion::Euler(0, 45, 0));
  physics().SyncTransforms();  // the turn came after the box joined
  // The turned box's half diagonal is 2 * r2, about 1.414. A ray 0.5 to the side of its centre
  // meets the slanted face 1.414 - 0.5 = 0.914 before z 10, so at about 9.086.
  const float r2 = std::sqrt(0.5f);
  // Distance from the hexagon's centre to a flat edge, about 2.598. From z -20 the edge of the
  // tile at z -10 is 10 - 2.598 = 7.402 away, while a corner is the full radius of 3 from the
  // centre.
  const float apothem = 3 * std::sqrt(3.0f) / 2;

  // Along z the sphere's front is at 5 - 1 = 4 and the box's at 10 - 1 = 9; the trigger in front
  // of them spans 1 to 3. A ray that starts inside a body does not report that body, so from z 5
  // the next hit is the box, 9 - 5 = 4 away.
  const RayCase cases[] = {
      {"first of several; the nearer trigger is not hit", {0, 1, 0}, {0, 0, 1}, 100, LayerMask::All(), "sphere", 4, Vector3(0, 0, -1)},
      {"mask leaves the sphere out", {0, 1, 0}, {0, 0, 1}, 100, ~LayerMask::Of(a), "box", 9, Vector3(0, 0, -1)},
      {"unnormalised direction", {0, 1, 0}, {0, 0, 7}, 100, LayerMask::Of(b), "box", 9, Vector3(0, 0, -1)},
      {"empty mask", {0, 1, 0}, {0, 0, 1}, 100, LayerMask::None(), nullptr, 0, {}},
      {"short of the sphere", {0, 1, 0}, {0, 0, 1}, 3.99f, LayerMask::All(), nullptr, 0, {}},
      {"max distance reaches exactly", {0, 1, 0}, {0, 0, 1}, 4, LayerMask::All(), "sphere", 4, Vector3(0, 0, -1)},
      {"starting inside the sphere", {0, 1, 5}, {0, 0, 1}, 100, LayerMask::All(), "box", 4, Vector3(0, 0, -1)},
      {"everything behind", {0, 1, 20}, {0, 0, 1}, 100, LayerMask::All(), nullptr, 0, {}},
      {"zero direction", {0, 1, 0}, {0, 0, 0}, 100, LayerMask::All(), nullptr, 0, {}},
      {"down onto the tile's top", {1, 5, -10}, {0, -1, 0}, 100, LayerMask::All(), "tile", 5, Vector3(0, 1, 0)},
      {"tile's flat edge faces -z", {0, -0.2f, -20}, {0, 0, 1}, 100, LayerMask::All(), "tile", 10 - apothem, Vector3(0, 0, -1)},
      {"tile's corner on -x", {-10, -0.2f, -10}, {1, 0, 0}, 100, LayerMask::All(), "tile", 7, {}},
      {"capsule's side", {5, 1, -5}, {0, 0, 1}, 100, LayerMask::All(), "capsule", 4.5f, Vector3(0, 0, -1)},
      {"capsule's cap", {5, 10, 0}, {0, -1, 0}, 100, LayerMask::All(), "capsule", 8, Vector3(0, 1, 0)},
      {"turned box's slanted face", {10.5f, 1, 0}, {0, 0, 1}, 100, LayerMask::All(), "turned", 10 - (2 * r2 - 0.5f) * 1, Vector3(r2, 0, -r2)},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = physics().Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
    ASSERT_EQ(got, c.expect != nullptr);
    // The assert above ends the test on a mismatch, so past this line c.expect is not null and the
    // hit has been filled in.
    if (!got) continue;
    EXPECT_EQ(hit.collider->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // The expected point is built from the unit direction, so the row with {0, 0, 7} must still
    // report 9 units and not 9/7.
    Vector3 along = c.direction.Normalized();
    EXPECT_NEAR((hit.point - (c.origin + along * c.distance)).Magnitude(), 0, 1e-4f);
    if (c.normal) {
      EXPECT_NEAR((hit.normal - *c.normal).Magnitude(), 0, 1e-4f);
    }
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
  }
}

// The bodies are created out of order, so the list must be sorted by distance: fronts at 4, 9 and
// 19.5. The long capsule lies along x and is met on its side, 20 - 0.5. A limit of 6 keeps just
// the first.
TEST_F(Queries, RaycastAllListsEachBodyNearestFirst) {
  Sphere("trigger", {0, 0, 2}, 1, 0, true);
  Box("far", {0, 0, 10}, {2, 2, 2});
  Sphere("near", {0, 0, 5}, 1);
  Capsule("long", {0, 0, 20}, 0.5f, 30).setDirection(CapsuleCollider::Direction::X);
  auto hits = physics().RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->name(), "near");
  EXPECT_EQ(hits[1].collider->name(), "far");
  EXPECT_EQ(hits[2].collider->name(), "long");
  EXPECT_NEAR(hits[2].distance, 19.5f, 1e-4f);
  EXPECT_EQ(physics().RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 6).size(), 1u);
  // A direction set by hand, not through the constructor.
  Ray byHand;
  // This direction keeps its length of 3, so the query has to normalise it itself; otherwise the
  // sphere's front at 4 would come out as 4/3.
  byHand.direction = {0, 0, 3};
  ASSERT_EQ(physics().RaycastAll(byHand, 6).size(), 1u);
  EXPECT_NEAR(physics().RaycastAll(byHand, 6)[0].distance, 4, 1e-5f);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast(byHand, hit, 6));
  EXPECT_NEAR(hit.point.z, 4, 1e-5f);
}

TEST_F(Queries, Linecast) {
  Sphere("trigger", {0, 1, 2}, 1, 0, true);
  Sphere("sphere", {0, 1, 5}, 1, Layers::NameToLayer("QueriesLine"));
  RaycastHit hit;
  // The sphere's front is at z 4, so a segment ending at 4.5 reaches it and one ending at 3.9 does
  // not. A segment of no length hits nothing.
  ASSERT_TRUE(physics().Linecast({0, 1, 0}, {0, 1, 4.5f}, hit));
  EXPECT_EQ(hit.collider->name(), "sphere");
  EXPECT_NEAR(hit.distance, 4, 1e-5f);
  EXPECT_FALSE(physics().Linecast({0, 1, 0}, {0, 1, 3.9f}, hit));
  EXPECT_FALSE(physics().Linecast({0, 1, 0}, {0, 1, 9}, hit, ~Layers::Mask("QueriesLine")));
  EXPECT_FALSE(physics().Linecast({0, 1, 0}, {0, 1, 0}, hit));
  // Backwards, from beyond.
  ASSERT_TRUE(physics().Linecast({0, 1, 9}, {0, 1, 0}, hit));
  EXPECT_NEAR(hit.point.z, 6, 1e-5f);
}

TEST(PlaneRay, HorizontalPlane) {
  Plane ground = Plane::Horizontal(1.05f);
  float enter = -1;
  Ray fromCamera({0, 10, -10}, Vector3(0, 1.05f, 0) - Vector3(0, 10, -10));
  ASSERT_TRUE(ground.Raycast(fromCamera, enter));
  EXPECT_NEAR((fromCamera.GetPoint(enter) - Vector3(0, 1.05f, 0)).Magnitude(), 0, 1e-4f);
  // A false result still writes enter: 0 for a ray parallel to the plane, and a negative distance
  // for one that points away, here 1.05 - 10 = -8.95. Callers have to go by the return value.
  EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));
  EXPECT_EQ(enter, 0);
  EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));
  EXPECT_NEAR(enter, -8.95f, 1e-5f);
  EXPECT_TRUE(ground.Raycast(Ray({0, -3, 0}, {0, 1, 0}), enter));  // from below too
  EXPECT_NEAR(ground.GetDistanceToPoint({4, 2.05f, 4}), 1, 1e-5f);
}

// Results are one per collider, in creation order: the ground comes once however many cells it
// spans, while the object with two colliders is named twice. The tile counts because it reaches
// from x -6 to 0 with its top at y 0, only 1 below the probe's centre.
TEST_F(Queries, OverlapSphereReturnsBodiesOnceInCreationOrder) {
  Box("ground", {0, -0.5f, 0}, {40, 1, 40});  // spans many cells
  Sphere("trigger", {1, 1, 0}, 3, 0, true);
  Object& pair = Make("pair", {2, 1, 0});
  pair.AddComponent<SphereCollider>().setRadius(0.5f);
  pair.AddComponent<CapsuleCollider>();
  Sphere("far", {20, 1, 20}, 1);
  Sphere("inactive", {0, 1, 1}, 1).gameObject().SetActive(false);
  Sphere("disabled", {0, 1, -1}, 1).setEnabled(false);
  Tile("tile", {-3, 0, 0});
  Sphere("masked", {0, 1, 0}, 0.5f, Layers::NameToLayer("QueriesMasked"));
  // Joined first, then left and came back: keeps its first place.
  SphereCollider& early = Sphere("early", {-1, 1, 0}, 0.5f);
  early.setEnabled(false);
  Sphere("late", {1, 1, 1}, 0.5f);
  early.setEnabled(true);

  std::vector<std::string> names;
  for (Collider* c : physics().OverlapSphere({0, 1, 0}, 2.5f, ~Layers::Mask("QueriesMasked"))) names.push_back(c->name());
  EXPECT_EQ(names, (std::vector<std::string>{"ground", "pair", "pair", "tile", "early", "late"}));

  // The stale null entry shows that the call replaces the list's contents instead of adding to
  // them, and the second query shows that it also empties the list when nothing is found.
  std::vector<Collider*> out{nullptr};
  EXPECT_EQ(physics().OverlapSphere({20, 1, 20}, 0.1f, out), 1);
  EXPECT_EQ(out[0]->name(), "far");
  EXPECT_EQ(physics().OverlapSphere({30, 5, 30}, 0.1f, out), 0);
  EXPECT_TRUE(out.empty());
}

TEST_F(Queries, DisabledInactiveAndDestroyedCollidersAreNotHit) {
  SphereCollider& s = Sphere("s", {0, 0, 5}, 1);
  RaycastHit hit;
  s.setEnabled(false);
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  s.setEnabled(true);
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  s.gameObject().SetActive(false);
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  s.gameObject().SetActive(true);
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The collider has to be gone from queries straight after Destroy, before the step; the count is
  // read only after it.
  world.Destroy(s.gameObject());
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  world.Step();
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(physics().colliderCount(), 0);
}

// Layer changes are one-sided until a sync: a collider drops out of a mask it no longer fits at
// once, but is only expected under its new layer after a step or SyncTransforms.
TEST_F(Queries, LayerChangesNeverLetAMaskedColliderThrough) {
  int mine = Layers::NameToLayer("QueriesMine"), theirs = Layers::NameToLayer("QueriesTheirs");
  SphereCollider& s = Sphere("unit", {0, 0, 5}, 1, theirs);
  LayerMask skipMine = ~LayerMask::Of(mine);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, skipMine));
  // Given to the other side: at once out of that side's ray, though not yet synced.
  s.gameObject().setLayer(mine);
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, skipMine));
  EXPECT_TRUE(physics().OverlapSphere({0, 0, 5}, 1, skipMine).empty());
  world.Step();
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, skipMine));
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::Of(mine)));
  // And back, seen from the next sync.
  s.gameObject().setLayer(theirs);
  physics().SyncTransforms();
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, skipMine));
}

TEST_F(Queries, MovesShowAfterTheStepOrASync) {
  Object& parent = Make("parent", {0, 0, 0});
  Object& child = world.CreateObject("child", &parent.transform());
  child.transform().setLocalPosition({0, 0, 5});
  child.AddComponent<SphereCollider>();
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

  // Only the parent moves: the child's own transform is untouched.
  parent.transform().setPosition({0, 0, 10});
  world.Step();
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 14.5f, 1e-5f);

  // The scale doubles both the child's offset and its radius: the centre moves to 10 + 2 * 5 = 20
  // and the radius becomes 1, so the front is at 19.
  parent.transform().setLocalScale({2, 2, 2});
  physics().SyncTransforms();
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19, 1e-5f);

  Object& other = Make("other", {0, 0, 100});
  // Passing false keeps the local position, so the child lands at 100 + 5 = 105 and loses the old
  // parent's scale. With auto sync on, the ray itself picks up the move and meets the front at 105
  // - 0.5.
  child.transform().SetParent(&other.transform(), false);
  physics().setAutoSyncTransforms(true);
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 104.5f, 1e-5f);

  // Shape changes apply at once.
  physics().setAutoSyncTransforms(false);
  // No step or sync follows, with auto sync off again: the new radius alone moves the front to 105
  // - 2 = 103.
  child.GetComponent<SphereCollider>()->setRadius(2);
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 103, 1e-5f);
}

TEST_F(Queries, GridAgreesWithTestingEveryCollider) {
  // Mixed shapes over a 60 x 60 map, moved about between rounds, some far off the map.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<Collider*> all;
  for (int i = 0; i < 300; ++i) {
    Vector3 at(u(rng) * 60 - 30, u(rng) * 3, u(rng) * 60 - 30);
    int layer = static_cast<int>(rng() % 3);
    switch (i % 4) {
      case 0: all.push_back(&Sphere("s", at, 0.3f + u(rng), layer)); break;
      case 1: all.push_back(&Capsule("c", at, 0.3f + u(rng) * 0.5f, 1 + u(rng) * 2, layer)); break;
      case 2: all.push_back(&Box("b", at, {0.5f + u(rng) * 2, 0.5f + u(rng), 0.5f + u(rng) * 2}, layer)); break;
      default: all.push_back(&Tile("t", at, layer)); break;
    }
    all.back()->transform().setRotation(Quaternion::Euler(0, u(rng) * 360, 0));
  }
  // The rotations came after the colliders joined, so they must be synced before the first round;
  // later rounds get their moves from the step at the end of the loop.
  physics().SyncTransforms();
  // Layer 2 is left out, so roughly a third of the colliders must be skipped by both sides of the
  // comparison.
  LayerMask mask = LayerMask::Of(0) | LayerMask::Of(1);
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 300; ++i) {
      Vector3 o(u(rng) * 80 - 40, u(rng) * 6 - 1, u(rng) * 80 - 40);
      // Every third ray is steep and the others run nearly level, which takes them past many
      // colliders. The limits alternate too: 20 ends within the map, 1000 goes far beyond it.
      Vector3 d = Vector3(u(rng) - 0.5f, (u(rng) - 0.5f) * (i % 3 == 0 ? 4 : 0.2f), u(rng) - 0.5f).Normalized();
      float maxDistance = i % 2 ? 1000 : 20;
      float best = maxDistance;
      Collider* expect = nullptr;
      for (Collider* c : all) {
        collision::RayHit h;
        // best serves as the shrinking limit for the remaining colliders. The !expect part accepts
        // a first hit that lies exactly at maxDistance, where h.t < best would be false.
        if (mask.Contains(c->gameObject().layer()) && collision::Raycast(c->WorldShape(), o, d, best, h) &&
            (h.t < best || !expect)) {
          best = h.t;
          expect = c;
        }
      }
      RaycastHit hit;
      bool got = physics().Raycast(o, d, hit, maxDistance, mask);
      ASSERT_EQ(got, expect != nullptr) << "round " << round << " ray " << i;
      if (got) {
        // Only the distance is compared, not the collider, because two bodies at the same distance
        // are equally right.
        ASSERT_NEAR(hit.distance, best, 1e-3f) << "round " << round << " ray " << i;
      }

      Vector3 centre(u(rng) * 70 - 35, u(rng) * 3, u(rng) * 70 - 35);
      float radius = u(rng) * 4;
      // With only centre and radius set, the shape stands for the same sphere that OverlapSphere
      // is given below.
      collision::Shape probe;
      probe.center = centre;
      probe.radius = radius;
      size_t touching = 0;
      for (Collider* c : all)
        if (mask.Contains(c->gameObject().layer()) && collision::Overlap(probe, c->WorldShape())) ++touching;
      ASSERT_EQ(physics().OverlapSphere(centre, radius, mask).size(), touching);
    }
    // Everything walks; a few wander far away.
    for (Collider* c : all) {
      Vector3 step(u(rng) * 6 - 3, 0, u(rng) * 6 - 3);
      // About one in twenty goes up to 300 units along x and z instead of 3, so later rounds also
      // have colliders far outside the 60 x 60 area.
      if (rng() % 20 == 0) step = step * 100;
      c->transform().Translate(step);
    }
    world.Step();
  }
}

}  // namespace
}  // namespace engine::physics_test
