/*
 * Computes the offsets that punches and shakes add to a start value. Punches are closed formulas
 * of progress, while shakes first draw a list of random knots that KnotsAt later interpolates.
 * Randomness is used just when knots are built, so replaying the same knots gives the same
 * movement.
 */
#include "engine/tween/oscillation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/math/mathf.h"

namespace engine::detail {

namespace {
// Fades from 1 to 0. Halfway, damping 0 leaves 0.5 and damping 1 leaves 0.25.
float Envelope(float p, float damping) {
  damping = Mathf::Clamp01(damping);
  return (1 - p) * (1 - damping * p);
}
}  // namespace

float PunchWave(float p, int swings, float elasticity) {
  if (p <= 0 || p >= 1 || swings < 1) return 0;
  float phase = p * swings;
  // The min keeps a phase that rounds up to swings inside the last half-wave. With 2 swings and
  // elasticity 0.5, p = 0.25 gives 1, and p = 0.75 gives 0.5 * -0.5 = -0.25.
  int i = std::min(static_cast<int>(phase), swings - 1);
  float fade = 1 - static_cast<float>(i) / swings;
  float side = i % 2 == 0 ? 1 : -elasticity;
  return fade * side * std::sin(Mathf::PI * (phase - i));
}

std::vector<Vector3> ShakeKnots(Random& random, int count, Vector3 strength, float randomness, bool fadeOut) {
  count = std::max(2, count);
  std::vector<Vector3> knots(count + 1);
  float turn = Mathf::Clamp(randomness, 0.0f, 180.0f) / 180.0f;
  Vector3 last;
  for (int i = 1; i < count; ++i) {
    Vector3 r(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
    r = r.Normalized();
    // A zero draw has no direction, so a fixed one stands in.
    if (r.SqrMagnitude() == 0) r = Vector3::Right();
    // No randomness: straight back and forth. Full randomness: any way at all.
    Vector3 dir = i == 1 ? r : (-last * (1 - turn) + r * turn).Normalized();
    // The reversed and random parts can cancel out, for example when turn is 0.5 and r equals
    // last; going straight back keeps the direction usable.
    if (dir.SqrMagnitude() == 0) dir = -last;
    // The unit direction is kept, before strength and fade, so neither affects the next turn.
    last = dir;
    float fade = fadeOut ? 1 - static_cast<float>(i) / count : 1;
    knots[i] = Vector3::Scale(dir, strength) * fade;
  }
  return knots;
}

Vector3 KnotsAt(const std::vector<Vector3>& knots, float p) {
  int segments = static_cast<int>(knots.size()) - 1;
  if (p <= 0 || p >= 1 || segments < 1) return {};
  float x = p * segments;
  int i = std::min(static_cast<int>(x), segments - 1);
  return Vector3::LerpUnclamped(knots[i], knots[i + 1], x - i);
}

float SpringPunch(float p, int frequency, float damping) {
  if (p <= 0 || p >= 1) return 0;
  if (frequency == 0) frequency = 1;
  return std::sin(2 * Mathf::PI * frequency * p) * Envelope(p, damping);
}

std::vector<Vector3> SpringShakeKnots(Random& random, int frequency, float damping, Vector3 strength) {
  // Frequency 3 gives 6 segments and 7 knots; the loop fills knots 1 to 5 and leaves the two ends
  // at zero.
  int n = 2 * std::max(1, std::abs(frequency));
  float first = frequency < 0 ? -1.0f : 1.0f;
  std::vector<Vector3> knots(n + 1);
  for (int j = 1; j < n; ++j) {
    float side = j % 2 == 1 ? first : -first;
    float fade = Envelope(static_cast<float>(j) / n, damping);
    knots[j] = Vector3(strength.x * random.Range(0.5f, 1.0f), strength.y * random.Range(0.5f, 1.0f),
                       strength.z * random.Range(0.5f, 1.0f)) * (side * fade);
  }
  return knots;
}

}  // namespace engine::detail
