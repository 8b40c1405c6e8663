#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace engine::physics_test {
namespace {

// Writes down every contact callback its object hears.
class Recorder : public Component, public ContactListener {
 public:
  void OnTriggerEnter(Collider& other) override { Note("trigger enter ", other); }
  void OnTriggerExit(Collider& other) override { Note("trigger exit ", other); }
  void OnCollisionEnter(Collider& other) override { Note("collision enter ", other); }
  void OnCollisionExit(Collider& other) override { Note("collision exit ", other); }

  std::vector<std::string> events;
  std::function<void(Collider&)> onEnter;

 private:
  void Note(const char* what, Collider& other) {
    events.push_back(what + other.name());
    if (onEnter && std::string(what).find("enter") != std::string::npos) onEnter(other);
  }
};

using Strings = std::vector<std::string>;

class Contacts : public PhysicsTest {
 protected:
  // A walking unit: kinematic body, a capsule for its body and a trigger sphere for its sight.
  Object& Unit(const std::string& name, Vector3 at, float sight = 4) {
    Object& o = Make(name, at);
    o.AddComponent<Rigidbody>().setIsKinematic(true);
    o.AddComponent<CapsuleCollider>().setCenter({0, 1, 0});
    auto& s = o.AddComponent<SphereCollider>();
    s.setIsTrigger(true);
    s.setRadius(sight);
    s.setCenter({0, 1, 0});
    o.AddComponent<Recorder>();
    return o;
  }
  static Strings& Events(Object& o) { return o.GetComponent<Recorder>()->events; }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
};

TEST_F(Contacts, TriggerEnterAndExitFireOncePerContact) {
  Object& eye = Make("eye", {0, 0, 0});
  eye.AddComponent<SphereCollider>().setIsTrigger(true);
  eye.AddComponent<Recorder>();
  Object& rock = Make("rock", {5, 0, 0});
  rock.AddComponent<BoxCollider>();
  rock.AddComponent<Recorder>();
  Steps(2);
  EXPECT_TRUE(Events(eye).empty());

  rock.transform().setPosition({0.9f, 0, 0});
  Steps(3);
  EXPECT_EQ(Events(eye), Strings{"trigger enter rock"});
  EXPECT_EQ(Events(rock), Strings{"trigger enter eye"});

  rock.transform().setPosition({0.5f, 0, 0.2f});  // still touching
  Steps(2);
  rock.transform().setPosition({3, 0, 0});
  Steps(3);
  EXPECT_EQ(Events(eye), (Strings{"trigger enter rock", "trigger exit rock"}));
  EXPECT_EQ(Events(rock), (Strings{"trigger enter eye", "trigger exit eye"}));
}

TEST_F(Contacts, SeveralEntersInOneStepComeInCreationOrder) {
  Object& eye = Make("eye", {0, 0, 0});
  eye.AddComponent<SphereCollider>().setIsTrigger(true);
  eye.AddComponent<Recorder>();
  Make("c", {9, 0, 0}).AddComponent<SphereCollider>();
  Make("a", {9, 0, 3}).AddComponent<SphereCollider>();
  Make("b", {9, 0, 6}).AddComponent<SphereCollider>();
  world.Step();
  for (const char* n : {"b", "a", "c"}) world.Find(n)->transform().setPosition({0.2f, 0, 0});
  world.Step();
  EXPECT_EQ(Events(eye), (Strings{"trigger enter c", "trigger enter a", "trigger enter b"}));
}

TEST_F(Contacts, WalkingUnitsCollideWhenTheyTouch) {
  // Bodies are capsules of radius 0.5, sights spheres of radius 1, both at the units' centres.
  Object& a = Unit("a", {0, 0, 0}, 1);
  Object& b = Unit("b", {0, 0, 10}, 1);
  Steps(2);
  EXPECT_TRUE(Events(a).empty());
  // First the two sights meet; the bodies are still beyond each other's sight.
  b.transform().setPosition({0, 0, 1.8f});
  Steps(2);
  EXPECT_EQ(Events(a), Strings{"trigger enter b"});
  // Then the bodies touch, and each body enters the other's sight. Same-step events come in the
  // order the colliders joined: a's body, a's sight, b's body, b's sight.
  b.transform().setPosition({0, 0, 0.9f});
  Steps(3);
  EXPECT_EQ(Events(a), (Strings{"trigger enter b", "collision enter b", "trigger enter b", "trigger enter b"}));
  EXPECT_EQ(Events(b), (Strings{"trigger enter a", "collision enter a", "trigger enter a", "trigger enter a"}));
  b.transform().setPosition({0, 0, 20});
  Steps(2);
  EXPECT_EQ(Events(a), (Strings{"trigger enter b", "collision enter b", "trigger enter b", "trigger enter b",
                                "collision exit b", "trigger exit b", "trigger exit b", "trigger exit b"}));
}

TEST_F(Contacts, BodiesWithoutARigidbodyDoNotCollide) {
  Object& a = Make("a", {0, 0, 0});
  a.AddComponent<BoxCollider>();
  a.AddComponent<Recorder>();
  Object& b = Make("b", {0.5f, 0, 0});
  b.AddComponent<BoxCollider>();
  b.AddComponent<Recorder>();
  Steps(2);
  EXPECT_TRUE(Events(a).empty());
  // A kinematic body against a static tile does.
  b.AddComponent<Rigidbody>().setIsKinematic(true);
  world.Step();
  EXPECT_EQ(Events(a), Strings{"collision enter b"});
  EXPECT_EQ(Events(b), Strings{"collision enter a"});
}

TEST_F(Contacts, APairFollowsItsCollidersKindAndBody) {
  Object& a = Make("a", {0, 0, 0});
  a.AddComponent<Rigidbody>().setIsKinematic(true);
  auto& box = a.AddComponent<BoxCollider>();
  a.AddComponent<Recorder>();
  Make("b", {0.8f, 0, 0}).AddComponent<SphereCollider>();
  world.Step();
  // The body turns into a trigger while touching: the collision ends and a trigger contact begins.
  box.setIsTrigger(true);
  world.Step();
  EXPECT_EQ(Events(a), (Strings{"collision enter b", "collision exit b", "trigger enter b"}));
  // Back to a body, then the body loses its Rigidbody: two static colliders do not touch.
  box.setIsTrigger(false);
  world.Step();
  world.Destroy(*a.GetComponent<Rigidbody>());
  Steps(2);
  EXPECT_EQ(Events(a), (Strings{"collision enter b", "collision exit b", "trigger enter b", "trigger exit b",
                                "collision enter b", "collision exit b"}));
}

TEST_F(Contacts, AUnitsOwnCollidersDoNotMeetEachOther) {
  Object& unit = Unit("unit", {0, 0, 0});
  // A part on a child object belongs to the same body.
  Object& arm = world.CreateObject("arm", &unit.transform());
  arm.AddComponent<BoxCollider>();
  Steps(2);
  EXPECT_TRUE(Events(unit).empty());
}

TEST_F(Contacts, TheBodysObjectHearsItsChildColliders) {
  Object& unit = Make("unit", {0, 0, 0});
  unit.AddComponent<Rigidbody>().setIsKinematic(true);
  unit.AddComponent<Recorder>();
  Object& part = world.CreateObject("part", &unit.transform());
  part.AddComponent<SphereCollider>();
  part.AddComponent<Recorder>();
  Make("wall", {0.8f, 0, 0}).AddComponent<BoxCollider>();
  world.Step();
  EXPECT_EQ(Events(unit), Strings{"collision enter wall"});
  EXPECT_EQ(Events(part), Strings{"collision enter wall"});
}

TEST_F(Contacts, DisablingOrDeactivatingEndsTheContact) {
  Object& unit = Unit("unit", {0, 0, 0});
  Object& tile = Make("tile", {0, 0, 3});
  tile.AddComponent<HexPrismCollider>();
  tile.AddComponent<Recorder>();
  world.Step();
  EXPECT_EQ(Events(tile), Strings{"trigger enter unit"});

  // A dying unit switches its sight off; a placed one switches it back on and sees again.
  auto* sight = unit.GetComponents<SphereCollider>()[0];
  sight->setEnabled(false);
  world.Step();
  EXPECT_EQ(Events(tile), (Strings{"trigger enter unit", "trigger exit unit"}));
  EXPECT_EQ(Events(unit), (Strings{"trigger enter tile", "trigger exit tile"}));
  sight->setEnabled(true);
  world.Step();
  EXPECT_EQ(Events(tile).back(), "trigger enter unit");

  // Back to the pool: the inactive side hears nothing, the other side hears the exit.
  unit.SetActive(false);
  Steps(2);
  EXPECT_EQ(Events(tile), (Strings{"trigger enter unit", "trigger exit unit", "trigger enter unit", "trigger exit unit"}));
  EXPECT_EQ(Events(unit).size(), 3u);
  unit.SetActive(true);
  world.Step();
  EXPECT_EQ(Events(tile).back(), "trigger enter unit");
  EXPECT_EQ(Events(unit).back(), "trigger enter tile");
}

TEST_F(Contacts, DestroyedCollidersEndTheirContactsSafely) {
  Object& unit = Unit("unit", {0, 0, 0});
  Object& a = Make("a", {1, 0, 0});
  a.AddComponent<SphereCollider>();
  Object& b = Make("b", {-1, 0, 0});
  b.AddComponent<SphereCollider>();
  world.Step();
  ASSERT_EQ(Events(unit).size(), 2u);

  // Destroyed between steps, and destroyed by a listener in the middle of a step.
  world.Destroy(a);
  Steps(2);
  unit.GetComponent<Recorder>()->onEnter = [&](Collider& other) { world.Destroy(other.gameObject()); };
  Object& c = Make("c", {0, 0, 1});
  c.AddComponent<SphereCollider>();
  Object& d = Make("d", {0, 0, -1});
  d.AddComponent<SphereCollider>();
  Steps(3);
  EXPECT_EQ(world.Find("c"), nullptr);
  EXPECT_EQ(world.Find("d"), nullptr);
  EXPECT_EQ(Events(unit), (Strings{"trigger enter a", "trigger enter b", "trigger enter c", "trigger enter d"}));

  // The unit itself goes while in contact with b.
  world.Destroy(unit);
  Steps(2);
  EXPECT_EQ(physics().colliderCount(), 1);
  b.transform().setPosition({50, 0, 0});
  Steps(2);
}

TEST_F(Contacts, DisabledListenersHearNothing) {
  Object& eye = Make("eye", {0, 0, 0});
  eye.AddComponent<SphereCollider>().setIsTrigger(true);
  eye.AddComponent<Recorder>().setEnabled(false);
  Make("rock", {0.5f, 0, 0}).AddComponent<SphereCollider>();
  world.Step();
  EXPECT_TRUE(Events(eye).empty());
}

}  // namespace
}  // namespace engine::physics_test
