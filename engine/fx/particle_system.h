#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/fx/particle_desc.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"

namespace engine {

// One live particle, in the system's simulation space (the emitter's local space, or the world).
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  Color startColor = Color::White();

  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1; }
};

enum class ParticleStopBehavior {
  StopEmitting,          // living particles play out their lives
  StopEmittingAndClear,  // and vanish at once
};

// A particle emitter on an object. Simulated once a frame by the Particles service with the scaled
// delta (so it stands still at time scale 0), after the late updates; drawn as camera-facing sprites
// by the main camera. Random values come from the world's generator, so a seeded run replays.
// Child systems are the ParticleSystems on descendant objects.
class ParticleSystem : public Component {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSystemDesc settings) : desc(std::move(settings)) {}

  // Settings; changes take effect at the next step (playOnAwake at the next enable).
  ParticleSystemDesc desc;

  // Starts a cycle from time 0 unless already playing (living particles stay).
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  // Removes the living particles (playing systems go on emitting).
  void Clear(bool withChildren = true);
  // Emitting, or with living particles; children included when asked.
  bool IsAlive(bool withChildren = true) const;
  // Emits count particles now, whatever the play state.
  void Emit(int count);
  // Advances this system alone by seconds: what a frame does with its scaled delta.
  void Simulate(float seconds);

  // Playing from Play until Stop, or until a cycle that does not loop ends and its particles die.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  // Seconds into the current cycle.
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Particles emitted since the system was made, for tests and statistics.
  int emittedCount() const { return emitted_; }

  // A particle's place, size and colour as drawn now.
  Vector3 WorldPosition(const Particle& p) const;
  float CurrentSize(const Particle& p) const;
  Color CurrentColor(const Particle& p) const;
  // The sprite of desc.sprite, looked up once per name.
  const Sprite& sprite();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void StepParticles(float dt);
  void StepEmission(float dt);
  void EmitOne();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float rateCarry_ = 0;
  int emitted_ = 0;
  Sprite sprite_;
  std::string spriteName_;
  bool spriteResolved_ = false;
};

}  // namespace engine
