// The Physics phase: the pairs touching now against the contacts of the last step give the enter and
// exit callbacks, so each fires once per contact. Contacts are found by key in an index, so the pairs
// need no sorting; only the few that change are sorted, into the order the callbacks go out in.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
const Object* Owner(const Collider& c, const Rigidbody* rb) { return rb ? &rb->gameObject() : &c.gameObject(); }
}  // namespace

void Physics::Step() {
  SyncTransforms();
  const Changes changes = Update(FindTouching());
  for (const Contact& c : changes.left) Deliver(c, false);
  for (const Contact& c : changes.ended) Deliver(c, false);
  for (const Contact& c : changes.entered) Deliver(c, true);
}

Physics::Changes Physics::Update(const std::vector<Touch>& now) {
  Changes changes;
  if (++contactStep_ == 0) {
    for (Contact& c : contacts_) c.seen = 0;
    for (Body& b : slots_) b.moved = 1;  // tested afresh at the next step
    contactStep_ = 1;
  }
  // Contacts of colliders that left the world since the last step end here.
  if (!departed_.empty()) {
    std::sort(departed_.begin(), departed_.end());
    auto gone = [&](uint32_t serial) { return std::binary_search(departed_.begin(), departed_.end(), serial); };
    for (size_t i = contacts_.size(); i-- > 0;)
      if (gone(contacts_[i].a) || gone(contacts_[i].b)) {
        changes.left.push_back(std::move(contacts_[i]));
        RemoveContact(i);
      }
    departed_.clear();
  }
  // Only new pairs need handles.
  for (const Touch& t : now) {
    const uint32_t at = contactIndex_.Find(t.Key());
    auto fresh = [&] {
      return Contact{t.a, t.b, t.trigger, Handle<Collider>(t.first), Handle<Collider>(t.second), contactStep_};
    };
    if (at == collision::PairIndex::kNone) {
      contactIndex_.Insert(t.Key(), static_cast<uint32_t>(contacts_.size()));
      contacts_.push_back(fresh());
      changes.entered.push_back(contacts_.back());
    } else if (contacts_[at].trigger != t.trigger) {
      // The pair changed kind (a collider became a trigger or stopped being one).
      changes.ended.push_back(std::move(contacts_[at]));
      contacts_[at] = fresh();
      changes.entered.push_back(contacts_[at]);
    } else {
      contacts_[at].seen = contactStep_;
    }
  }
  for (size_t i = contacts_.size(); i-- > 0;)
    if (contacts_[i].seen != contactStep_) {
      changes.ended.push_back(std::move(contacts_[i]));
      RemoveContact(i);
    }
  // Callbacks go out in key order, whatever order the pass found the pairs in.
  for (auto* list : {&changes.left, &changes.ended, &changes.entered})
    std::sort(list->begin(), list->end(), [](const Contact& x, const Contact& y) { return x.Key() < y.Key(); });
  return changes;
}

void Physics::RemoveContact(size_t i) {
  contactIndex_.Erase(contacts_[i].Key());
  if (i + 1 != contacts_.size()) {
    contacts_[i] = std::move(contacts_.back());
    contactIndex_.Move(contacts_[i].Key(), static_cast<uint32_t>(i));
  }
  contacts_.pop_back();
}

const std::vector<Physics::Touch>& Physics::FindTouching() {
  sweep_.Begin();
  peers_.resize(slots_.size());
  changed_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    Body& b = slots_[i];
    if (!b.collider || b.collider->isDestroying()) continue;
    const Rigidbody* rb = b.rigidbody.Get();
    const Peer peer{Owner(*b.collider, rb), b.collider, b.serial, b.trigger, rb != nullptr};
    if (!(peer == peers_[i])) b.moved = contactStep_;
    peers_[i] = peer;
    changed_[i] = b.moved;
    sweep_.Add(static_cast<int>(i), b.bounds);
  }
  touching_.clear();
  for (const auto& [p, q] : sweep_.Pairs()) {
    const Peer& x = peers_[p];
    const Peer& y = peers_[q];
    // Triggers search every collider, bodies with a Rigidbody the other bodies; static bodies only wait.
    if (x.owner == y.owner || !(x.trigger | x.body | y.trigger | y.body)) continue;
    const bool xFirst = x.serial < y.serial;
    const Peer& first = xFirst ? x : y;
    const Peer& second = xFirst ? y : x;
    if (changed_[p] < contactStep_ && changed_[q] < contactStep_) {
      // Neither changed since the last step's test of the same pair: its answer stands.
      if (contactIndex_.Find(uint64_t{first.serial} << 32 | second.serial) == collision::PairIndex::kNone) continue;
    } else {
      // The side whose search takes the pair tests the shapes against the other; when both search,
      // the older one takes it.
      const bool xSearches = x.trigger || (x.body && !y.trigger);
      const bool ySearches = y.trigger || (y.body && !x.trigger);
      const bool xTakes = xSearches && !(ySearches && y.serial < x.serial);
      if (!collision::Overlap(slots_[xTakes ? p : q].shape, slots_[xTakes ? q : p].shape)) continue;
    }
    touching_.push_back({first.serial, second.serial, x.trigger || y.trigger, first.collider, second.collider});
  }
  return touching_;
}

// Whether a component is a listener depends on its class alone, so the cast is tried once per class
// that is not one.
ContactListener* Physics::AsListener(Component& c) {
  const std::type_info* type = &typeid(c);
  auto known = std::find_if(listenerTypes_.begin(), listenerTypes_.end(), [&](const auto& t) { return t.first == type; });
  if (known != listenerTypes_.end() && !known->second) return nullptr;
  auto* listener = dynamic_cast<ContactListener*>(&c);
  if (known == listenerTypes_.end()) listenerTypes_.emplace_back(type, listener != nullptr);
  return listener;
}

void Physics::Tell(Object& target, Collider& other, bool trigger, bool enter) {
  if (!target.activeInHierarchy() || target.isDestroying()) return;
  // Listeners first, then calls: a callback may add components or destroy things.
  std::vector<std::pair<Handle<Component>, ContactListener*>> listeners;
  for (const auto& c : target.components())
    if (ContactListener* l = AsListener(*c); l && c->isActiveAndEnabled())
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
void Physics::TellSide(Collider& self, Collider& other, bool trigger, bool enter) {
  Rigidbody* rb = self.attachedRigidbody();
  Handle<Object> bodyObject(rb && &rb->gameObject() != &self.gameObject() ? &rb->gameObject() : nullptr);
  Tell(self.gameObject(), other, trigger, enter);
  if (bodyObject && Handle<Collider>(&self) && Handle<Collider>(&other)) Tell(*bodyObject, other, trigger, enter);
}

void Physics::Deliver(const Contact& contact, bool enter) {
  Collider* a = contact.first.Get();
  Collider* b = contact.second.Get();
  if (!a || !b) return;
  TellSide(*a, *b, contact.trigger, enter);
  if (contact.first && contact.second) TellSide(*b, *a, contact.trigger, enter);
}

}  // namespace engine
