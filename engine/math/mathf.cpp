/*
 * Eases a value toward a target like a critically damped spring, with the caller keeping velocity
 * between calls.
 */
#include "engine/math/mathf.h"

namespace engine::Mathf {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  if (deltaTime <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x, staying below 1 for any positive x, so long steps still decay.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed: with maxSpeed 10 and smoothTime 0.5, a gap of 20 counts as 5.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    // Gives 0, as output now equals originalTo.
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

}  // namespace engine::Mathf
