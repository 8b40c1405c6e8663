/*
 * Keeps a table of slots, one for each registered collider, with its shape, bounds, layer and
 * transform versions as of the last sync, and answers ray and sphere queries from it. Non-trigger
 * bodies are also entered in the broad phase under their slot number. Resync and Place fill a
 * slot, and SyncTransforms repeats that work just for slots whose transforms or layer changed.
 * Queries call PrepareQuery first, walk the broad phase lists, test the stored shape and let
 * Accepts have the last word.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// A ray's direction as a unit vector (a Ray keeps it so, unless it was assigned by hand).
bool Unit(Vector3& d) {
  float m2 = d.SqrMagnitude();
  // Written as a negation so that a NaN length is refused along with a near-zero one.
  if (!(m2 > 1e-12f)) return false;
  if (std::fabs(m2 - 1) > 1e-5f) d = d / std::sqrt(m2);
  return true;
}

// Bounds a hair larger than the shape, so touching shapes share a cell.
collision::Aabb Padded(const collision::Aabb& b) {
  constexpr float kPad = 1e-4f;
  return {b.min - Vector3(kPad, kPad, kPad), b.max + Vector3(kPad, kPad, kPad)};
}
}  // namespace

Physics::Physics(World& world) : world_(world) {
  // The hook captures this, so the destructor has to remove it before the object goes.
  hookId_ = world_.AddPhaseHook(Phase::Physics, [this] { Step(); });
}

Physics::~Physics() {
  world_.RemovePhaseHook(hookId_);
  for (Body& b : slots_)
    if (b.collider) {
      // Colliders still registered are detached, so none keeps a pointer to the destroyed object
      // or a slot in its table.
      b.collider->physics_ = nullptr;
      b.collider->slot_ = -1;
    }
}

// ---- membership ----

void Physics::Register(Collider& c) {
  if (c.slot_ >= 0) return;
  // The serial survives leaving and rejoining, so a collider that is disabled and enabled again
  // keeps its place in the order of results.
  if (c.serial_ == 0) c.serial_ = ++nextSerial_;
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int>(slots_.size());
    slots_.emplace_back();
  }
  // Taken after emplace_back, which may move the whole table.
  Body& b = slots_[slot];
  // The reset empties chain, which makes Resync look up the rigidbody, and zeroes stamp, a value
  // no query uses.
  b = Body{};
  b.collider = &c;
  b.serial = c.serial_;
  b.trigger = c.isTrigger_;
  c.physics_ = this;
  // Must be set before Resync, since Place files the bounds under this slot.
  c.slot_ = slot;
  ++live_;
  Resync(b);
}

void Physics::Unregister(Collider& c) {
  if (c.slot_ < 0) return;
  int slot = c.slot_;
  Body& b = slots_[slot];
  // Has to come before the reset below, which would lose the trigger flag; triggers were never
  // entered.
  if (!b.trigger) bodies_.Remove(slot);
  // Its contacts end; the next step tells the exits, if both sides are still alive.
  departed_.push_back(b.serial);
  b = Body{};
  freeSlots_.push_back(slot);
  c.slot_ = -1;
  c.physics_ = nullptr;
  --live_;
}

void Physics::Refresh(Collider& c) {
  Body& b = slots_[c.slot_];
  // A body turning into a trigger leaves the broad phase here; one turning back is entered again
  // by Place, through Resync.
  if (b.trigger != c.isTrigger_) {
    if (!b.trigger) bodies_.Remove(c.slot_);
    b.trigger = c.isTrigger_;
  }
  Resync(b);
}

// ---- sync ----

void Physics::Resync(Body& b) {
  b.moved = contactStep_;
  b.shape = b.collider->WorldShape();
  b.bounds = Padded(collision::ComputeBounds(b.shape));
  // A move keeps the same transforms up the chain; a new parent may bring another body.
  bool sameChain = !b.chain.empty();
  size_t i = 0;
  for (const Transform* t = &b.collider->transform(); t; t = t->parent(), ++i) {
    const Link link{t, t->version()};
    if (i < b.chain.size()) {
      // Only the transforms are compared, not their versions. With a chain of child and root, a
      // new parent put between them differs at index 1, so the rigidbody is looked up again; a
      // plain move skips that search.
      sameChain = sameChain && b.chain[i].transform == t;
      b.chain[i] = link;
    } else {
      sameChain = false;
      b.chain.push_back(link);
    }
  }
  if (i != b.chain.size()) sameChain = false, b.chain.resize(i);
  if (!sameChain) RefreshRigidbody(b);
  Place(b);
}

void Physics::Place(Body& b) {
  b.layer = b.collider->gameObject().layer();
  // Queries never see triggers; the contact pass takes them from the slots.
  if (!b.trigger) bodies_.Set(b.collider->slot_, b.bounds, LayerMask::Of(b.layer).value);
}

// A world pose changes only through a local change somewhere up the chain, or a new parent, which
// also touches the child's own version.
bool Physics::ChainChanged(const Body& b) const {
  size_t i = 0;
  for (const Transform* t = &b.collider->transform(); t; t = t->parent(), ++i)
    if (i >= b.chain.size() || b.chain[i].transform != t || b.chain[i].version != t->version()) return true;
  // Catches a chain that became shorter while all its remaining links still match.
  return i != b.chain.size();
}

void Physics::RefreshRigidbody(Body& b) {
  // The nearest active rigidbody wins, starting with the collider's own object; with none up the
  // chain the handle stays empty.
  b.rigidbody.Reset();
  for (const Transform* t = &b.collider->transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) {
        b.rigidbody = rb;
        return;
      }
}

void Physics::SyncTransforms() {
  bool rigidbodies = rigidbodiesChanged_;
  rigidbodiesChanged_ = false;
  for (Body& b : slots_) {
    if (!b.collider) continue;
    if (ChainChanged(b))
      Resync(b);
    else if (b.layer != b.collider->gameObject().layer())
      Place(b);
    // A rigidbody change need not alter any transform version, so every occupied slot is looked up
    // again.
    if (rigidbodies) RefreshRigidbody(b);
  }
  if (bodies_.WantsRebuild()) bodies_.Rebuild();
}

void Physics::PrepareQuery() {
  if (autoSync_)
    SyncTransforms();
  else if (bodies_.WantsRebuild())
    bodies_.Rebuild();
  // Each query gets its own stamp to mark visited bodies. When the counter wraps to 0, old stamps
  // are cleared so that none can match a new query.
  if (++stamp_ == 0) {
    for (Body& b : slots_) b.stamp = 0;
    stamp_ = 1;
  }
}

bool Physics::Accepts(const Body& b, LayerMask mask) const {
  // Reads the object's current layer, which may have changed since the sync that stored the layer
  // bits.
  return !b.trigger && !b.collider->isDestroying() && mask.Contains(b.collider->gameObject().layer());
}

// ---- queries ----

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
  return Raycast(Ray(origin, direction), hit, maxDistance, mask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
  Vector3 d = ray.direction;
  if (!Unit(d) || !(maxDistance >= 0)) return false;
  PrepareQuery();
  const Vector3 o = ray.origin;
  const Vector3 inv(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
  const uint32_t stamp = stamp_;
  float best = maxDistance;
  const Body* found = nullptr;
  Vector3 normal;
  // Bounds and layer bits first, then the shape; the object is looked at only for a nearer hit.
  auto visit = [&](const collision::BroadPhase::List& list, float floor) {
    const uint32_t bits = mask.value;
    float limit = best;
    for (const auto& e : list) {
      // Leaves the rest of the list unread, so it relies on entries ordered by falling box.max.y.
      if (e.box.max.y < floor) break;
      if (!(e.layers & bits) || !e.box.RayOverlaps(o, inv, limit)) continue;
      Body& b = slots_[e.slot];
      if (b.stamp == stamp) continue;
      // Marked before the shape test, so a miss is not tested again from another list. That loses
      // nothing, as the limit only shrinks.
      b.stamp = stamp;
      collision::RayHit h;
      if (!collision::Raycast(b.shape, o, d, limit, h)) continue;
      // At equal distance the lower serial wins: with serial 7 found at distance 5, serial 3 at 5
      // replaces it and serial 9 does not.
      if (found && h.t == limit && b.serial > found->serial) continue;
      if (!Accepts(b, mask)) continue;
      limit = h.t;
      found = &b;
      normal = h.normal;
    }
    best = limit;
  };
  bodies_.Walk(o, d, inv, maxDistance, visit, [&](float exit) { return found && best <= exit; });
  if (!found) return false;
  hit = {o + d * best, normal, best, found->collider};
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& given, float maxDistance, LayerMask mask) {
  std::vector<RaycastHit> out;
  Ray ray = given;
  if (!Unit(ray.direction) || !(maxDistance >= 0)) return out;
  PrepareQuery();
  const uint32_t stamp = stamp_;
  std::vector<std::pair<uint32_t, RaycastHit>> hits;
  const Vector3 inv(1.0f / ray.direction.x, 1.0f / ray.direction.y, 1.0f / ray.direction.z);
  auto visit = [&](const collision::BroadPhase::List& list, float floor) {
    for (const auto& e : list) {
      if (e.box.max.y < floor) break;
      // The limit stays at maxDistance here, because farther hits count too.
      if (!(e.layers & mask.value) || !e.box.RayOverlaps(ray.origin, inv, maxDistance)) continue;
      Body& b = slots_[e.slot];
      if (b.stamp == stamp) continue;
      b.stamp = stamp;
      collision::RayHit h;
      if (!collision::Raycast(b.shape, ray.origin, ray.direction, maxDistance, h) || !Accepts(b, mask)) continue;
      hits.push_back({b.serial, {ray.GetPoint(h.t), h.normal, h.t, b.collider}});
    }
  };
  bodies_.Walk(ray.origin, ray.direction, inv, maxDistance, visit, [](float) { return false; });
  // Serials break ties in distance, so the order does not depend on how the lists were walked.
  std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
    return x.second.distance != y.second.distance ? x.second.distance < y.second.distance : x.first < y.first;
  });
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.second);
  return out;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask) {
  Vector3 d = end - start;
  float length = d.Magnitude();
  // Also keeps the division below away from zero.
  if (length < 1e-6f) return false;
  return Raycast(Ray(start, d / length), hit, length, mask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, mask);
  return out;
}

int Physics::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results, LayerMask mask) {
  // Cleared before the radius check, so a negative or NaN radius leaves an empty list, not old
  // results.
  results.clear();
  if (!(radius >= 0)) return 0;
  PrepareQuery();
  const uint32_t stamp = stamp_;
  collision::Shape probe;
  probe.kind = collision::ShapeKind::Sphere;
  probe.center = center;
  probe.radius = radius;
  const collision::Aabb box = collision::ComputeBounds(probe);
  std::vector<std::pair<uint32_t, Collider*>> found;
  bodies_.Query(box, [&](const collision::BroadPhase::List& list) {
    for (const auto& e : list) {
      if (!(e.layers & mask.value) || !e.box.Overlaps(box)) continue;
      Body& b = slots_[e.slot];
      if (b.stamp == stamp) continue;
      b.stamp = stamp;
      if (collision::Overlap(probe, b.shape) && Accepts(b, mask)) found.push_back({b.serial, b.collider});
    }
  });
  // Sorts by serial first, making the order independent of the broad phase.
  std::sort(found.begin(), found.end());
  for (auto& f : found) results.push_back(f.second);
  return static_cast<int>(results.size());
}

}  // namespace engine
