/*
 * Flies an effect over an arc to its target, stops the emission there and switches the object off
 * when the last particles have had time to die. Flights are numbered, so a delayed switch-off from
 * an earlier flight leaves a newer one alone.
 */
#include "Gameplay/Effects/UnitSpawnTrail.h"

#include "engine/async/waits.h"
#include "engine/core/object.h"
#include "engine/fx/particle_system.h"
#include "engine/tween/tween_manager.h"

namespace Quorvane {

engine::Template UnitSpawnTrail::WithTrail(engine::Template effect) {
  auto build = effect.build;
  return {effect.name, [build](engine::Object& root) {
            if (build) build(root);
            auto& trail = root.AddComponent<UnitSpawnTrail>();
            trail.ParticleSystem = root.GetComponent<engine::ParticleSystem>();
          }};
}

void UnitSpawnTrail::MoveToTarget(float reachTime, engine::Vector3 targetPosition) {
  const int flight = ++flight_;
  if (auto* ps = ParticleSystem.Get()) ps->Play(true);
  engine::Vector3 from = transform().position();
  // The midpoint is raised by 1: from (0,0,0) to (4,0,2) the path goes through (2,1,1).
  engine::Vector3 mid = (from + targetPosition) * 0.5f + engine::Vector3{0, 1, 0};
  path_.Kill();
  path_ = engine::TweenManager::Of(world())
              .Path(transform(), {mid, targetPosition}, reachTime, 10)
              .SetEase(engine::Ease::InOutQuad)
              .OnComplete([this, flight] { Arrive(flight); });
}

void UnitSpawnTrail::Arrive(int flight) {
  float lifetime = 0;
  if (auto* ps = ParticleSystem.Get()) {
    ps->Stop(true, engine::ParticleStopBehavior::StopEmitting);
    // The longest start lifetime covers the last particle emitted. Without a particle system it
    // stays 0 and the object goes off at once.
    lifetime = ps->desc.startLifetime.Max();
  }
  DeactivateAfter(lifetime, flight).Forget();
}

engine::Task<> UnitSpawnTrail::DeactivateAfter(float seconds, int flight) {
  if (seconds > 0) co_await engine::Delay(seconds, engine::DelayType::Unscaled);
  // The pool may have taken the effect back and flown it again meanwhile: that flight is not ours.
  if (flight != flight_) co_return;
  gameObject().SetActive(false);
}

}  // namespace Quorvane
