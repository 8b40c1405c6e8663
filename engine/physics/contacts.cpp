// The Physics phase: the pairs touching now against the pairs of the last step give the enter and
// exit callbacks, so each fires once per contact.
#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
const Object* Owner(const Collider& c, const Rigidbody* rb) { return rb ? &rb->gameObject() : &c.gameObject(); }

void Tell(Object& target, Collider& other, bool trigger, bool enter) {
  if (!target.activeInHierarchy() || target.isDestroying()) return;
  // Listeners first, then calls: a callback may add components or destroy things.
  std::vector<std::pair<Handle<Component>, ContactListener*>> listeners;
  for (const auto& c : target.components())
    if (auto* l = dynamic_cast<ContactListener*>(c.get()); l && c->isActiveAndEnabled())
      listeners.push_back({Handle<Component>(c.get()), l});
  Handle<Collider> otherAlive(&other);
  for (auto& [component, listener] : listeners) {
    if (!component || !component->isActiveAndEnabled() || !otherAlive) continue;
    if (trigger)
      enter ? listener->OnTriggerEnter(other) : listener->OnTriggerExit(other);
    else
      enter ? listener->OnCollisionEnter(other) : listener->OnCollisionExit(other);
  }
}

// The collider's own object, and its body's object when the body sits on a parent.
void TellSide(Collider& self, Collider& other, bool trigger, bool enter) {
  Rigidbody* rb = self.attachedRigidbody();
  Handle<Object> bodyObject(rb && &rb->gameObject() != &self.gameObject() ? &rb->gameObject() : nullptr);
  Tell(self.gameObject(), other, trigger, enter);
  if (bodyObject && Handle<Collider>(&self) && Handle<Collider>(&other)) Tell(*bodyObject, other, trigger, enter);
}
}  // namespace

void Physics::Step() {
  SyncTransforms();
  // Contacts of colliders that left the world since the last step end here.
  std::vector<Contact> left, before;
  if (departed_.empty()) {
    before.swap(contacts_);
  } else {
    std::sort(departed_.begin(), departed_.end());
    auto gone = [&](uint32_t serial) { return std::binary_search(departed_.begin(), departed_.end(), serial); };
    for (Contact& c : contacts_) (gone(c.a) || gone(c.b) ? left : before).push_back(std::move(c));
    departed_.clear();
    contacts_.clear();
  }

  // Merge the pairs touching now with those of the last step; only new ones need handles.
  std::vector<Touch> now = FindTouching();
  std::vector<Contact> ended, entered;
  contacts_.reserve(now.size());
  size_t i = 0, j = 0;
  while (i < now.size() || j < before.size()) {
    if (j == before.size() || (i < now.size() && now[i].Key() < before[j].Key())) {
      const Touch& t = now[i++];
      contacts_.push_back({t.a, t.b, t.trigger, Handle<Collider>(t.first), Handle<Collider>(t.second)});
      entered.push_back(contacts_.back());
    } else if (i == now.size() || before[j].Key() < now[i].Key()) {
      ended.push_back(std::move(before[j++]));
    } else if (now[i].trigger != before[j].trigger) {
      // The pair changed kind (a collider became a trigger or stopped being one).
      ended.push_back(std::move(before[j++]));
      const Touch& t = now[i++];
      contacts_.push_back({t.a, t.b, t.trigger, Handle<Collider>(t.first), Handle<Collider>(t.second)});
      entered.push_back(contacts_.back());
    } else {
      contacts_.push_back(std::move(before[j++]));
      ++i;
    }
  }
  for (const Contact& c : left) Deliver(c, false);
  for (const Contact& c : ended) Deliver(c, false);
  for (const Contact& c : entered) Deliver(c, true);
}

std::vector<Physics::Touch> Physics::FindTouching() {
  std::vector<Touch> now;
  for (size_t i = 0; i < slots_.size(); ++i) {
    Body& a = slots_[i];
    if (!a.collider || a.collider->isDestroying()) continue;
    Rigidbody* aBody = a.rigidbody.Get();
    if (!a.trigger && !aBody) continue;  // static bodies only wait to be found
    if (++stamp_ == 0) {
      for (Body& b : slots_) b.stamp = 0;
      stamp_ = 1;
    }
    const uint32_t stamp = stamp_;
    const Object* aOwner = Owner(*a.collider, aBody);
    auto visit = [&](const collision::BroadPhase::List& list) {
      for (const auto& e : list) {
        if (e.slot == static_cast<int>(i) || !a.bounds.Overlaps(e.box)) continue;
        Body& b = slots_[e.slot];
        if (b.stamp == stamp) continue;
        b.stamp = stamp;
        if (b.collider->isDestroying()) continue;
        Rigidbody* bBody = b.rigidbody.Get();
        // A pair whose both sides search the same list is taken by the older one.
        bool bSearchesToo = b.trigger ? a.trigger : (bBody && !a.trigger);
        if (bSearchesToo && b.serial < a.serial) continue;
        if (Owner(*b.collider, bBody) == aOwner) continue;
        if (!collision::Overlap(a.shape, b.shape)) continue;
        bool aFirst = a.serial < b.serial;
        now.push_back({aFirst ? a.serial : b.serial, aFirst ? b.serial : a.serial, a.trigger || b.trigger,
                       aFirst ? a.collider : b.collider, aFirst ? b.collider : a.collider});
      }
    };
    bodies_.Query(a.bounds, visit);
    if (a.trigger) triggers_.Query(a.bounds, visit);
  }
  std::sort(now.begin(), now.end(), [](const Touch& x, const Touch& y) { return x.Key() < y.Key(); });
  return now;
}

void Physics::Deliver(const Contact& contact, bool enter) {
  Collider* a = contact.first.Get();
  Collider* b = contact.second.Get();
  if (!a || !b) return;
  TellSide(*a, *b, contact.trigger, enter);
  if (contact.first && contact.second) TellSide(*b, *a, contact.trigger, enter);
}

}  // namespace engine
