// The Physics phase: the pairs touching now against the pairs of the last step give the enter and
// exit callbacks, so each fires once per contact.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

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

// The pass sorts a few thousand pairs each step. Each pair's key, shortened to the bits that differ,
// goes with its index into one word, and the words are radix sorted a byte at a time.
template <class Touch>
void SortByKey(std::vector<Touch>& v, std::vector<Touch>& scratch, std::vector<uint64_t>& words,
               std::vector<uint64_t>& wordScratch) {
  auto byKey = [](const Touch& x, const Touch& y) { return x.Key() < y.Key(); };
  if (v.size() < 64) return std::sort(v.begin(), v.end(), byKey);
  uint32_t minA = UINT32_MAX, maxA = 0, minB = UINT32_MAX, maxB = 0;
  for (const auto& t : v) {
    minA = std::min(minA, t.a), maxA = std::max(maxA, t.a);
    minB = std::min(minB, t.b), maxB = std::max(maxB, t.b);
  }
  const int bBits = std::bit_width(maxB - minB), keyBits = std::bit_width(maxA - minA) + bBits;
  const int indexBits = std::bit_width(v.size() - 1);
  if (keyBits + indexBits > 64) return std::sort(v.begin(), v.end(), byKey);
  words.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    words[i] = (uint64_t{v[i].a - minA} << bBits | (v[i].b - minB)) << indexBits | i;
  wordScratch.resize(words.size());
  for (int shift = indexBits; shift < indexBits + keyBits; shift += 8) {
    std::array<uint32_t, 256> count{};
    for (uint64_t w : words) ++count[(w >> shift) & 255];
    uint32_t at = 0;
    for (uint32_t& c : count) at += std::exchange(c, at);
    for (uint64_t w : words) wordScratch[count[(w >> shift) & 255]++] = w;
    words.swap(wordScratch);
  }
  const uint64_t indexMask = (uint64_t{1} << indexBits) - 1;
  scratch.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) scratch[i] = v[words[i] & indexMask];
  v.swap(scratch);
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
  std::vector<Contact> left;
  std::vector<Contact>& before = previous_;
  before.clear();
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
  const std::vector<Touch>& now = FindTouching();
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

const std::vector<Physics::Touch>& Physics::FindTouching() {
  sweep_.Begin();
  peers_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Body& b = slots_[i];
    if (!b.collider || b.collider->isDestroying()) continue;
    const Rigidbody* rb = b.rigidbody.Get();
    peers_[i] = {Owner(*b.collider, rb), b.serial, b.trigger, rb != nullptr};
    // Triggers search every collider, bodies with a Rigidbody the other bodies; static bodies only wait.
    sweep_.Add(static_cast<int>(i), b.bounds, b.trigger || rb);
  }
  touching_.clear();
  for (const auto& [p, q] : sweep_.Pairs()) {
    const Peer& x = peers_[p];
    const Peer& y = peers_[q];
    if (x.owner == y.owner) continue;
    // The side whose search takes the pair tests the shapes against the other; when both search,
    // the older one takes it.
    const bool xSearches = x.trigger || (x.body && !y.trigger);
    const bool ySearches = y.trigger || (y.body && !x.trigger);
    const bool xTakes = xSearches && !(ySearches && y.serial < x.serial);
    if (!collision::Overlap(slots_[xTakes ? p : q].shape, slots_[xTakes ? q : p].shape)) continue;
    const bool xFirst = x.serial < y.serial;
    const int first = xFirst ? p : q, second = xFirst ? q : p;
    touching_.push_back({peers_[first].serial, peers_[second].serial, x.trigger || y.trigger, slots_[first].collider,
                         slots_[second].collider});
  }
  SortByKey(touching_, touchScratch_, sortWords_, sortScratch_);
  return touching_;
}

void Physics::Deliver(const Contact& contact, bool enter) {
  Collider* a = contact.first.Get();
  Collider* b = contact.second.Get();
  if (!a || !b) return;
  TellSide(*a, *b, contact.trigger, enter);
  if (contact.first && contact.second) TellSide(*b, *a, contact.trigger, enter);
}

}  // namespace engine
