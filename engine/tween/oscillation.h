#pragma once
#include <vector>

#include "engine/core/random.h"
#include "engine/math/vector.h"

namespace engine::detail {

// Offsets of punches and shakes over progress p in [0, 1]; all are exactly 0 at both ends, so a
// punched or shaken value comes back to where it started.

// Tween punch: `swings` half-waves on alternating sides, fading out; the far side is scaled by
// elasticity (0: never past the start, 1: as far as the punch).
float PunchWave(float p, int swings, float elasticity);

// Tween shake: random points a decaying distance from the start; each new direction turns from
// the last by up to `randomness` degrees away from going straight back.
std::vector<Vector3> ShakeKnots(Random& random, int count, Vector3 strength, float randomness, bool fadeOut);
// Straight lines between the knots, which begin and end at zero.
Vector3 KnotsAt(const std::vector<Vector3>& knots, float p);

// Motion punch: `frequency` full waves (a negative one swings the other way first), fading to 0;
// damping in [0, 1] makes the fade steeper.
float SpringPunch(float p, int frequency, float damping);
// Motion shake: two knots per unit of |frequency| on alternating sides of the start (a negative
// frequency starts on the negative side), each axis its own random depth, fading like the punch.
std::vector<Vector3> SpringShakeKnots(Random& random, int frequency, float damping, Vector3 strength);

}  // namespace engine::detail
