#pragma once
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/life.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/pair_index.h"
#include "engine/physics/pair_sweep.h"
#include "engine/physics/ray.h"

namespace engine {

class Transform;
class World;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;  // valid for the frame of the query

  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

// The physics world of one engine World: queries over the enabled colliders, and contacts each
// Physics phase. Triggers are never hit by ray casts nor returned by overlaps.
//
// Queries see colliders where they stood at the last sync: every physics step syncs, a collider
// is synced when it is enabled and when its shape parameters change, and SyncTransforms() syncs
// on demand (or every query, with autoSyncTransforms on).
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit Physics(World& world);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The first body collider along the ray within maxDistance. A ray that starts inside a collider
  // does not hit that collider.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, LayerMask mask = LayerMask::All());
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask mask = LayerMask::All());
  // Every body collider along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, LayerMask mask = LayerMask::All());
  // The first body collider on the segment from start to end.
  bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask = LayerMask::All());
  // Body colliders touching the sphere, each once, in the order colliders first joined the world.
  std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = LayerMask::All());
  // The same into a caller's list (cleared first); returns the count.
  int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results, LayerMask mask = LayerMask::All());

  void SyncTransforms();
  bool autoSyncTransforms() const { return autoSync_; }
  void setAutoSyncTransforms(bool on) { autoSync_ = on; }

  // The Physics phase: sync, then contact enter and exit callbacks.
  void Step();

  int colliderCount() const { return live_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend struct PhysicsTestAccess;  // holds the contact pass to the search it replaced

  struct Link {
    const Transform* transform;
    uint64_t version;
  };
  struct Body {
    Collider* collider = nullptr;
    uint32_t serial = 0;
    uint32_t stamp = 0;
    uint32_t moved = 0;  // contactStep_ when its shape or what the contact pass asks of it last changed
    int layer = 0;  // as of the last sync; queries check the object's own before they answer
    bool trigger = false;
    collision::Shape shape;
    collision::Aabb bounds;
    std::vector<Link> chain;  // transform versions up to the root, as of the last sync
    Handle<Rigidbody> rigidbody;
  };
  struct Contact {
    uint32_t a, b;  // serials, a < b
    bool trigger;
    Handle<Collider> first, second;
    uint32_t seen = 0;  // the last step that found it touching
    uint64_t Key() const { return uint64_t{a} << 32 | b; }
  };
  // What a step changed, each list by key: contacts of colliders that left the world, contacts that
  // ended, contacts that began.
  struct Changes {
    std::vector<Contact> left, ended, entered;
  };

  void Register(Collider& c);
  void Unregister(Collider& c);
  void Refresh(Collider& c);
  void Resync(Body& body);
  void Place(Body& body);
  bool ChainChanged(const Body& body) const;
  void RefreshRigidbody(Body& body);
  void RigidbodiesChanged() { rigidbodiesChanged_ = true; }
  void PrepareQuery();
  bool Accepts(const Body& body, LayerMask mask) const;

  // A pair touching in this step, before it becomes a Contact.
  struct Touch {
    uint32_t a, b;
    bool trigger;
    Collider *first, *second;
    uint64_t Key() const { return uint64_t{a} << 32 | b; }
  };
  // This step's touching pairs, in no particular order.
  const std::vector<Touch>& FindTouching();
  // Brings the contacts up to the pairs touching now.
  Changes Update(const std::vector<Touch>& now);
  void RemoveContact(size_t i);
  void Deliver(const Contact& contact, bool enter);
  void TellSide(Collider& self, Collider& other, bool trigger, bool enter);
  void Tell(Object& target, Collider& other, bool trigger, bool enter);
  ContactListener* AsListener(Component& c);

  World& world_;
  int hookId_ = 0;
  std::vector<Body> slots_;
  std::vector<int> freeSlots_;
  collision::BroadPhase bodies_;
  collision::PairSweep sweep_;  // the contact pass's pairs; triggers are only there
  // What the contact pass asks of each slot, taken once a step.
  struct Peer {
    const Object* owner = nullptr;  // the body's object, or the collider's own
    Collider* collider = nullptr;
    uint32_t serial = 0;
    bool trigger = false, body = false;
    bool operator==(const Peer&) const = default;
  };
  std::vector<Peer> peers_;
  std::vector<uint32_t> changed_;  // per slot: its Body::moved, taken with its peer
  std::vector<Touch> touching_;
  std::vector<Contact> contacts_;  // in no particular order
  collision::PairIndex contactIndex_;  // each contact's place in contacts_, by key
  uint32_t contactStep_ = 0;
  std::vector<uint32_t> departed_;  // serials that left the world since the last step
  std::vector<std::pair<const std::type_info*, bool>> listenerTypes_;  // component classes: listener or not
  uint32_t nextSerial_ = 0;
  uint32_t stamp_ = 0;
  int live_ = 0;
  bool autoSync_ = false;
  bool rigidbodiesChanged_ = false;
};

}  // namespace engine
