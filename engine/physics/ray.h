#pragma once
#include <cmath>

#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

// A plane: the points p where Dot(normal, p) + distance == 0.
struct Plane {
  Vector3 normal = Vector3::Up();
  float distance = 0;

  Plane() = default;
  Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
  // The horizontal plane y = height, facing up (ground planes for picking).
  static Plane Horizontal(float height) { return Plane(Vector3::Up(), Vector3(0, height, 0)); }

  float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }

  // True when the ray meets the plane in front of its origin; enter is the distance along the ray
  // (0 for a ray parallel to the plane, negative when the plane lies behind).
  bool Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (std::fabs(along) < 1e-6f) {
      enter = 0;
      return false;
    }
    enter = toPlane / along;
    return enter > 0;
  }
};

}  // namespace engine
