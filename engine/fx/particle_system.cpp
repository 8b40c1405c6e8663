/*
 * Runs one particle emitter: Simulate ages and moves the living particles, then advances the
 * emission clock, which spawns new ones through Emit and EmitOne. Two flags hold the state:
 * emitting_ says the clock is running, while playing_ also covers the wait for the last particles
 * of a finished cycle. The drawing helpers work out position, size and colour from a particle's
 * stored start values and its age.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/fx/particles.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// A cycle shorter than this would spin the emission loop for nothing.
constexpr float kMinDuration = 1e-3f;

Vector3 RandomDirection(Random& r) {
  // A uniform height and a uniform turn around the axis cover the sphere evenly. For z = 0.6 the
  // ring radius s is 0.8; the max keeps rounding from giving sqrt a negative.
  float z = r.Range(-1.0f, 1.0f);
  float phi = r.Range(0.0f, 2 * Mathf::PI);
  float s = std::sqrt(std::max(0.0f, 1 - z * z));
  return {s * std::cos(phi), s * std::sin(phi), z};
}

struct Spawn {
  Vector3 position;
  Vector3 direction;
};

// A place and direction in the emitter's local space; cones and circles lie in the XZ plane.
Spawn SampleShape(const ParticleShape& shape, Random& r) {
  switch (shape.type) {
    case ParticleShape::Type::Sphere:
    case ParticleShape::Type::Hemisphere: {
      Vector3 d = RandomDirection(r);
      // Mirroring the lower half upward keeps the directions even over the dome.
      if (shape.type == ParticleShape::Type::Hemisphere) d.y = std::fabs(d.y);
      // Cube root spreads the points evenly through the volume.
      return {d * (shape.radius * std::cbrt(r.Value())), d};
    }
    case ParticleShape::Type::Cone: {
      float phi = r.Range(0.0f, 2 * Mathf::PI);
      // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half
      // the radius. With an angle of 30 that particle leans 15 degrees.
      float along = std::sqrt(r.Value());
      float maxTilt = shape.angle * Mathf::Deg2Rad;
      // Off the axis, particles lean out in proportion to their distance from it; a point cone
      // picks its lean evenly over the cap.
      float tilt = shape.radius > 0 ? maxTilt * along
                                    : std::acos(1 - r.Value() * (1 - std::cos(maxTilt)));
      Vector3 out{std::cos(phi), 0, std::sin(phi)};
      Vector3 dir = Vector3::Up() * std::cos(tilt) + out * std::sin(tilt);
      return {out * (shape.radius * along), dir};
    }
    case ParticleShape::Type::Circle: {
      float phi = r.Range(0.0f, 2 * Mathf::PI);
      Vector3 out{std::cos(phi), 0, std::sin(phi)};
      return {out * (shape.radius * std::sqrt(r.Value())), out};
    }
  }
  return {};
}

std::vector<ParticleSystem*> SystemsOf(ParticleSystem& self, bool withChildren, bool includeInactive) {
  if (!withChildren) return {&self};
  auto all = self.gameObject().GetComponentsInChildren<ParticleSystem>(includeInactive);
  // The search can leave out the system itself when its object is inactive, yet the call was made
  // on it, so it is put first.
  if (std::find(all.begin(), all.end(), &self) == all.end()) all.insert(all.begin(), &self);
  return all;
}

}  // namespace

// A constant draws nothing from the generator, so turning one into a range shifts every later draw
// of a seeded run.
float MinMax::Sample(Random& random) const { return constant() ? min : random.Range(min, max); }

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* s : SystemsOf(*this, withChildren, false)) {
    // A system still waiting for its last particles counts as playing, so it is not restarted.
    if (s->playing_) continue;
    s->playing_ = s->emitting_ = true;
    s->time_ = 0;
    s->rateCarry_ = 0;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  // Inactive systems are included here, unlike in Play. Particles left alive still age and move,
  // since Simulate steps them whatever the flags say.
  for (ParticleSystem* s : SystemsOf(*this, withChildren, true)) {
    s->playing_ = s->emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) s->particles_.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* s : SystemsOf(*this, withChildren, true)) s->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (emitting_ || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (ParticleSystem* s : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    if (s->emitting_ || !s->particles_.empty()) return true;
  return false;
}

void ParticleSystem::Emit(int count) {
  // The cap is tested before each particle; those over it are dropped, not kept for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < desc.maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  Random& r = world().random();
  // The order of draws is shape, lifetime, speed, size; changing it changes what a given seed
  // produces.
  Spawn at = SampleShape(desc.shape, r);
  Particle p;
  p.lifetime = desc.startLifetime.Sample(r);
  float speed = desc.startSpeed.Sample(r);
  p.startSize = desc.startSize.Sample(r);
  p.startColor = desc.startColor;
  if (desc.simulationSpace == SimulationSpace::World) {
    // World particles take the emitter's transform once, here, so later moves of the emitter leave
    // them behind.
    p.position = transform().TransformPoint(at.position);
    p.velocity = transform().TransformDirection(at.direction) * speed;
  } else {
    p.position = at.position;
    p.velocity = at.direction * speed;
  }
  particles_.push_back(p);
  ++emitted_;
}

void ParticleSystem::Simulate(float dt) {
  // Written this way round so that NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  // Living particles move first, so those emitted in this step stay at age 0 and at their spawn
  // point until the next one.
  StepParticles(dt);
  if (emitting_) StepEmission(dt);
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::StepParticles(float dt) {
  if (particles_.empty()) return;
  Vector3 g = Vector3::Down() * (kGravity * desc.gravity);
  // Gravity points down in the world, so local particles need it turned into the emitter's space,
  // afresh each step in case the emitter has rotated.
  if (desc.simulationSpace == SimulationSpace::Local && desc.gravity != 0) g = transform().InverseTransformDirection(g);
  std::erase_if(particles_, [&](Particle& p) {
    p.age += dt;
    if (p.age >= p.lifetime) return true;
    // Velocity changes before position: from rest, with gravity 1 and dt 0.1, a particle gains
    // 0.981 of speed and falls 0.0981 in the same step.
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    return false;
  });
}

void ParticleSystem::StepEmission(float dt) {
  float duration = std::max(desc.duration, kMinDuration);
  float remaining = dt;
  // Each pass runs to the end of the cycle at most, so a long frame fires every burst it passes.
  for (int guard = 0; emitting_ && remaining > 0 && guard < 10000; ++guard) {
    // With a looping duration of 1, time_ at 0.9 and dt 0.3, the first pass covers 0.9 to 1 and
    // the second 0 to 0.2.
    bool toEnd = remaining >= duration - time_;
    float from = time_;
    float to = toEnd ? duration : time_ + remaining;
    remaining = toEnd ? remaining - (duration - time_) : 0;

    // The fraction carries over between steps: at 10 per second and steps of 0.016, each adds
    // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    rateCarry_ += desc.rateOverTime * (to - from);
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
    // The window includes its start but not its end, so a burst on the border of two steps fires
    // once, and one at time 0 fires in the first step.
    for (const ParticleBurst& b : desc.bursts)
      if (b.time >= from && b.time < to) Emit(b.count);

    time_ = to;
    if (toEnd) {
      if (desc.looping)
        time_ = 0;
      else
        emitting_ = false;
    }
  }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return desc.simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  // With a start size of 2 and endSizeScale 0.5, a particle halfway through its life has size 1.5.
  return p.startSize * Mathf::Lerp(1, desc.endSizeScale, p.normalizedAge());
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  if (!desc.colorOverLifetime) return p.startColor;
  // The blend starts from white, which leaves the start colour unchanged at birth. The default
  // endColor lowers only alpha.
  return p.startColor * Color::Lerp(Color::White(), desc.endColor, p.normalizedAge());
}

const Sprite& ParticleSystem::sprite() {
  // The flag forces a lookup on the first call; after that only a changed name does.
  if (!spriteResolved_ || spriteName_ != desc.sprite) {
    spriteName_ = desc.sprite;
    sprite_ = world().Service<SpriteLibrary>().Get(desc.sprite);
    spriteResolved_ = true;
  }
  return sprite_;
}

void ParticleSystem::OnEnable() {
  world().Service<Particles>().Add(*this);
  // Children are left out so that each system's own playOnAwake decides whether it starts.
  if (desc.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  if (auto* s = world().FindService<Particles>()) s->Remove(*this);
  // An inactive emitter keeps nothing, so a pooled effect comes back clean.
  playing_ = emitting_ = false;
  particles_.clear();
}

}  // namespace engine
