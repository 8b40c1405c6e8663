#pragma once
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Random;

// A value given as one constant, or picked between two constants for each particle.
struct MinMax {
  float min = 0, max = 0;

  constexpr MinMax() = default;
  constexpr MinMax(float constant) : min(constant), max(constant) {}
  constexpr MinMax(float lo, float hi) : min(lo), max(hi) {}

  constexpr bool constant() const { return min == max; }
  // The largest value it can give (the constant, or the greater of the two).
  constexpr float Max() const { return min > max ? min : max; }
  float Sample(Random& random) const;
  bool operator==(const MinMax&) const = default;
};

// Where new particles appear and which way they fly, in the emitter's local space.
struct ParticleShape {
  enum class Type {
    Sphere,      // anywhere inside the radius, flying outward
    Hemisphere,  // the +Y half of a sphere
    Cone,        // from a disc of the radius in the XZ plane, up +Y within angle degrees of the axis
    Circle,      // on a disc of the radius in the XZ plane, flying outward along it
  };
  Type type = Type::Cone;
  float radius = 1;
  float angle = 25;  // cone only, degrees from the axis
};

// A number of particles emitted at once when the system's clock passes time.
struct ParticleBurst {
  float time = 0;
  int count = 30;
};

enum class SimulationSpace {
  Local,  // particles move with the emitter
  World,  // particles stay where they were emitted
};

// Settings of one particle system; what an effect file describes. The defaults are those of a
// freshly added system.
struct ParticleSystemDesc {
  float duration = 5;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;

  MinMax startLifetime = 5;  // seconds
  MinMax startSpeed = 5;     // world units per second
  MinMax startSize = 1;      // world units
  Color startColor = Color::White();
  // Over its life a particle goes from startColor to endColor (multiplied), when set.
  bool colorOverLifetime = false;
  Color endColor = Color(1, 1, 1, 0);
  // Size multiplier reached at the end of a particle's life (1 keeps the start size).
  float endSizeScale = 1;

  // Multiplier of standard gravity (9.81 down world Y).
  float gravity = 0;

  float rateOverTime = 10;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;

  ParticleShape shape;
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  std::string sprite = "circle";  // a SpriteLibrary name
};

// A named effect: a particle system on an object, with child effects on child objects placed
// relative to it.
struct EffectDesc {
  std::string name;
  Vector3 position;     // local, for children
  Vector3 eulerAngles;  // local, for children, degrees
  ParticleSystemDesc system;
  std::vector<EffectDesc> children;
};

}  // namespace engine
