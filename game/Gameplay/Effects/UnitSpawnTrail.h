#pragma once
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class ParticleSystem;
}

namespace Quorvane {

// The trail that flies from a unit-generating building to the unit it has just made. It sits on a
// pooled effect: each MoveToTarget is one flight, and what a flight leaves pending (its fade-out)
// acts only on that flight, never on a later one of the same instance.
class UnitSpawnTrail : public engine::Component {
 public:
  // May be absent: the trail then only flies.
  engine::Handle<engine::ParticleSystem> ParticleSystem;

  // Flies to target in reachTime seconds along a raised curve, then stops emitting and switches
  // off once the last particles could have died (their start lifetime, unscaled).
  void MoveToTarget(float reachTime, engine::Vector3 targetPosition);

  int Flight() const { return flight_; }
  bool IsFlying() const { return path_.IsActive(); }

  // The effect template with a trail on its root, flying the root's particle system.
  static engine::Template WithTrail(engine::Template effect);

 private:
  void Arrive(int flight);
  engine::Task<> DeactivateAfter(float seconds, int flight);

  engine::Tween path_;
  int flight_ = 0;
};

}  // namespace Quorvane
