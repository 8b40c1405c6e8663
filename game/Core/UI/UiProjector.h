#pragma once
#include "engine/math/vector.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine

namespace Quorvane {

// A world position as a point of a full-screen UI rectangle.
class UiProjector {
 public:
  // False when something is missing, the target is behind the camera or the point misses the
  // rectangle's plane; uv is clamped to 0..1 from the rectangle's lower left.
  static bool WorldToCanvasUV(const engine::Transform* worldTarget, const engine::Camera* worldCam,
                              const engine::RectTransform* canvasFullRect, const engine::Canvas* canvas,
                              engine::Vector2& uv, engine::Vector2& localPoint);
};

}  // namespace Quorvane
