// The contact pass keeps its boxes' overlapping pairs from step to step; this holds it to the search it
// replaced (each searching collider queried the grids of bodies and triggers) over seeded random
// worlds, step after step, and the contacts it keeps by key to the former merge of sorted lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace engine {

struct PhysicsTestAccess {
  // A pair or contact as (a, b, trigger, first, second).
  using Pair = std::tuple<uint32_t, uint32_t, bool, Collider*, Collider*>;

  // What the pass finds now, by key.
  static std::vector<Pair> Pass(Physics& p) {
    std::vector<Pair> out;
    for (const auto& t : p.FindTouching()) out.emplace_back(t.a, t.b, t.trigger, t.first, t.second);
    std::sort(out.begin(), out.end());
    return out;
  }

  // A step's changes to the contacts: left, ended, entered, each in the order the callbacks go out.
  using Changes = std::array<std::vector<Pair>, 3>;
  static Pair Of(const Physics::Contact& c) { return {c.a, c.b, c.trigger, c.first.Raw(), c.second.Raw()}; }

  static Changes Update(Physics& p) {
    const auto changes = p.Update(p.FindTouching());
    Changes out;
    for (const auto& c : changes.left) out[0].push_back(Of(c));
    for (const auto& c : changes.ended) out[1].push_back(Of(c));
    for (const auto& c : changes.entered) out[2].push_back(Of(c));
    return out;
  }
  static std::vector<Pair> Contacts(const Physics& p) {
    std::vector<Pair> out;
    for (const auto& c : p.contacts_) out.push_back(Of(c));
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<uint32_t> Departed(const Physics& p) { return p.departed_; }
  static int FullSweeps(const Physics& p) { return p.sweep_.fullSweeps(); }

  // The former step: the pairs, sorted by key, merged with the last step's contacts, also sorted.
  static Changes FormerMerge(std::vector<Pair>& contacts, std::vector<uint32_t> departed, const std::vector<Pair>& now) {
    auto key = [](const Pair& x) { return uint64_t{std::get<0>(x)} << 32 | std::get<1>(x); };
    Changes out;
    auto& [left, ended, entered] = out;
    std::vector<Pair> before;
    std::sort(departed.begin(), departed.end());
    auto gone = [&](uint32_t serial) { return std::binary_search(departed.begin(), departed.end(), serial); };
    for (const Pair& c : contacts) (gone(std::get<0>(c)) || gone(std::get<1>(c)) ? left : before).push_back(c);
    contacts.clear();
    size_t i = 0, j = 0;
    while (i < now.size() || j < before.size()) {
      if (j == before.size() || (i < now.size() && key(now[i]) < key(before[j]))) {
        contacts.push_back(now[i++]);
        entered.push_back(contacts.back());
      } else if (i == now.size() || key(before[j]) < key(now[i])) {
        ended.push_back(before[j++]);
      } else if (std::get<2>(now[i]) != std::get<2>(before[j])) {
        ended.push_back(before[j++]);
        contacts.push_back(now[i++]);
        entered.push_back(contacts.back());
      } else {
        contacts.push_back(before[j++]);
        ++i;
      }
    }
    return out;
  }

  // The former pass, line for line, over grids made from the same slots.
  static std::vector<std::tuple<uint32_t, uint32_t, bool, Collider*, Collider*>> Former(Physics& p, bool rebuild) {
    auto& slots = p.slots_;
    collision::BroadPhase bodies, triggers;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].collider)
        (slots[i].trigger ? triggers : bodies).Set(static_cast<int>(i), slots[i].bounds, 1);
    // Without a rebuild every box sits in the list each query visits.
    if (rebuild) bodies.Rebuild(), triggers.Rebuild();
    std::vector<uint32_t> stamps(slots.size(), 0);
    uint32_t stamp = 0;
    std::vector<std::tuple<uint32_t, uint32_t, bool, Collider*, Collider*>> now;
    auto owner = [](const Collider& c, const Rigidbody* rb) -> const Object* {
      return rb ? &rb->gameObject() : &c.gameObject();
    };
    for (size_t i = 0; i < slots.size(); ++i) {
      auto& a = slots[i];
      if (!a.collider || a.collider->isDestroying()) continue;
      Rigidbody* aBody = a.rigidbody.Get();
      if (!a.trigger && !aBody) continue;
      ++stamp;
      const Object* aOwner = owner(*a.collider, aBody);
      auto visit = [&](const collision::BroadPhase::List& list) {
        for (const auto& e : list) {
          if (e.slot == static_cast<int>(i) || !a.bounds.Overlaps(e.box)) continue;
          auto& b = slots[e.slot];
          if (stamps[e.slot] == stamp) continue;
          stamps[e.slot] = stamp;
          if (b.collider->isDestroying()) continue;
          Rigidbody* bBody = b.rigidbody.Get();
          bool bSearchesToo = b.trigger ? a.trigger : (bBody && !a.trigger);
          if (bSearchesToo && b.serial < a.serial) continue;
          if (owner(*b.collider, bBody) == aOwner) continue;
          if (!collision::Overlap(a.shape, b.shape)) continue;
          bool aFirst = a.serial < b.serial;
          now.emplace_back(aFirst ? a.serial : b.serial, aFirst ? b.serial : a.serial, a.trigger || b.trigger,
                           aFirst ? a.collider : b.collider, aFirst ? b.collider : a.collider);
        }
      };
      bodies.Query(a.bounds, visit);
      if (a.trigger) triggers.Query(a.bounds, visit);
    }
    std::sort(now.begin(), now.end(), [](const auto& x, const auto& y) {
      return std::pair(std::get<0>(x), std::get<1>(x)) < std::pair(std::get<0>(y), std::get<1>(y));
    });
    return now;
  }
};

namespace physics_test {
namespace {

// A random crowd: units with a body and a sight trigger, loose shapes with and without bodies,
// child colliders under a body, in a field, a clump, or far off.
class ContactPass : public PhysicsTest {
 protected:
  std::mt19937 rng;
  std::vector<Handle<Object>> things;

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  bool Chance(float p) { return Uniform(0, 1) < p; }

  Vector3 Spot(int layout) {
    switch (layout) {
      case 0: return {Uniform(-30, 30), Uniform(0, 2), Uniform(-45, 45)};  // a field
      case 1: return {Uniform(-3, 3), Uniform(0, 1), Uniform(-3, 3)};       // a clump
      case 2: return {Uniform(-200, 200), 0, Uniform(-2, 2)};              // a long line along x
      default: return Chance(0.1f) ? Vector3(Uniform(-1e5f, 1e5f), 0, Uniform(-1e5f, 1e5f))  // far off
                                   : Vector3(Uniform(-10, 10), 0, Uniform(-10, 10));
    }
  }

  void AddShape(Object& o) {
    switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
      case 0: o.AddComponent<SphereCollider>().setRadius(Uniform(0.2f, 8)); break;
      case 1: {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.setRadius(Uniform(0.2f, 1)), c.setHeight(Uniform(0.5f, 3)), c.setCenter({0, 1, 0});
        break;
      }
      case 2: o.AddComponent<BoxCollider>().setSize({Uniform(0.2f, 4), Uniform(0.2f, 3), Uniform(0.2f, 4)}); break;
      case 3: o.AddComponent<HexPrismCollider>().setRadius(Uniform(0.5f, 3)); break;
      default: {  // a sight trigger on a body, as the units have
        auto& s = o.AddComponent<SphereCollider>();
        s.setIsTrigger(true), s.setRadius(Uniform(3, 8)), s.setCenter({0, 1, 0});
      }
    }
    if (Chance(0.3f)) o.GetComponent<Collider>()->setIsTrigger(!o.GetComponent<Collider>()->isTrigger());
  }

  void Populate(int count, int layout) {
    for (int i = 0; i < count; ++i) {
      Object& o = Make("thing" + std::to_string(things.size()), Spot(layout));
      o.transform().setRotation(Quaternion::Euler(0, Uniform(0, 360), 0));
      if (Chance(0.5f)) o.AddComponent<Rigidbody>().setIsKinematic(true);
      AddShape(o);
      if (Chance(0.3f)) AddShape(o);  // a second collider on the same object
      if (Chance(0.2f)) {
        Object& child = world.CreateObject("child" + std::to_string(things.size()), &o.transform());
        child.transform().setLocalPosition({Uniform(-1, 1), 0, Uniform(-1, 1)});
        AddShape(child);
      }
      things.emplace_back(&o);
    }
  }

  // Moves, flips and comings and goings between steps.
  void Stir(int layout, float reach = 1) {
    for (const Handle<Object>& handle : things) {
      Object* o = handle.Get();
      if (!o || o->isDestroying()) continue;
      if (Chance(0.5f))
        o->transform().setPosition(o->transform().position() + Vector3(Uniform(-reach, reach), 0, Uniform(-reach, reach)));
      if (Chance(0.02f)) o->transform().setPosition(Spot(layout));
      if (Chance(0.02f)) o->SetActive(!o->activeSelf());
      if (Chance(0.01f))
        if (auto* c = o->GetComponent<Collider>()) c->setIsTrigger(!c->isTrigger());
      if (Chance(0.01f)) {
        if (auto* rb = o->GetComponent<Rigidbody>()) rb->setEnabled(!rb->enabled());
      }
      if (Chance(0.005f)) world.Destroy(*o);  // still in the world, going, until the frame ends
    }
  }

  // Colliders made and destroyed while the others stay: new objects, a collider more on an object, a
  // collider taken off its object.
  void ComeAndGo(int layout) {
    if (Chance(0.3f)) Populate(1 + static_cast<int>(Uniform(0, 3)), layout);
    for (const Handle<Object>& handle : things) {
      Object* o = handle.Get();
      if (!o || o->isDestroying()) continue;
      if (Chance(0.01f)) AddShape(*o);
      if (auto* c = o->GetComponent<Collider>(); c && Chance(0.01f)) world.Destroy(*c);
    }
  }

  // A new world for a seed, with the contacts of the last one gone.
  void Restart(unsigned seed) {
    rng.seed(seed);
    for (const Handle<Object>& o : things)
      if (o) world.Destroy(*o);
    things.clear();
    world.Step();
    formerContacts = PhysicsTestAccess::Contacts(physics());
  }

  struct Tally {
    size_t compared = 0, pairs = 0, triggerPairs = 0, changes = 0, left = 0, entered = 0;
  };
  // One step of the pass against the former search and merge, then a step with nothing moved.
  void CompareStep(int step, Tally& tally) {
    physics().SyncTransforms();
    auto expected = PhysicsTestAccess::Former(physics(), step % 3 != 2);
    ASSERT_EQ(PhysicsTestAccess::Pass(physics()), expected) << "step " << step;
    // The contacts and the callbacks they give, against the former merge of sorted lists.
    const auto departed = PhysicsTestAccess::Departed(physics());
    const auto formerChanges = PhysicsTestAccess::FormerMerge(formerContacts, departed, expected);
    ASSERT_EQ(PhysicsTestAccess::Update(physics()), formerChanges) << "step " << step;
    ASSERT_EQ(PhysicsTestAccess::Contacts(physics()), formerContacts) << "step " << step;
    ++tally.compared;
    for (const auto& list : formerChanges) tally.changes += list.size();
    tally.left += formerChanges[0].size();
    tally.entered += formerChanges[2].size();
    tally.pairs += expected.size();
    tally.triggerPairs += std::count_if(expected.begin(), expected.end(), [](const auto& t) { return std::get<2>(t); });
    world.Step();
    // A step with nothing moved changes nothing.
    ASSERT_EQ(PhysicsTestAccess::Contacts(physics()), formerContacts) << "step " << step;
  }

  std::vector<PhysicsTestAccess::Pair> formerContacts;
};

TEST_F(ContactPass, FindsWhatTheFormerSearchFoundInTheSameOrder) {
  Tally tally;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Restart(seed);
    const int layout = static_cast<int>(seed % 4);
    Populate(40 + static_cast<int>(seed * 7 % 90), layout);
    for (int step = 0; step < 12; ++step) {
      Stir(layout);
      ASSERT_NO_FATAL_FAILURE(CompareStep(step, tally));
    }
  }
  // The worlds did meet: many pairs, of both kinds.
  EXPECT_GT(tally.pairs, 20 * tally.compared);
  EXPECT_GT(tally.triggerPairs, 0u);
  EXPECT_LT(tally.triggerPairs, tally.pairs);
  EXPECT_GT(tally.changes, 10 * tally.compared);
  EXPECT_GT(tally.left, 0u);
}

// Small moves, as in a battle, keep the sweep's order from step to step, while colliders are made
// and destroyed between the others.
TEST_F(ContactPass, KeepsUpWithSmallMovesAndCollidersMadeAndDestroyed) {
  Tally tally;
  int sweptAfresh = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Restart(seed);
    const int fullSweeps = PhysicsTestAccess::FullSweeps(physics());
    const int layout = static_cast<int>(seed % 4);
    Populate(40 + static_cast<int>(seed * 11 % 60), layout);
    for (int step = 0; step < 30; ++step) {
      Stir(layout, 0.15f);
      ComeAndGo(layout);
      ASSERT_NO_FATAL_FAILURE(CompareStep(step, tally));
    }
    sweptAfresh += PhysicsTestAccess::FullSweeps(physics()) - fullSweeps;
  }
  EXPECT_GT(tally.pairs, 20 * tally.compared);
  EXPECT_GT(tally.entered, 2 * tally.compared);
  EXPECT_GT(tally.left, 0u);
  // Each compared step runs the pass three times (looked at, updated, and the quiet step); few of
  // those swept afresh.
  EXPECT_LT(sweptAfresh, static_cast<int>(tally.compared) / 2);
}

}  // namespace
}  // namespace physics_test
}  // namespace engine
