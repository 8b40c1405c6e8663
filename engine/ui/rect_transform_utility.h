#pragma once
#include "engine/math/vector.h"

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen pixels and UI rectangles. Canvases in camera mode are laid out on the
// screen like overlays, so the camera is accepted for calling code and changes nothing.
namespace RectTransformUtility {
// The point of the rectangle's plane under a screen point, in its local space; false when the
// rectangle is seen edge-on.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
// Inside when xMin <= x < xMax and yMin <= y < yMax of the local rectangle.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera = nullptr);
// A world point of a UI element as a screen point (UI world space is screen pixels).
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
}  // namespace RectTransformUtility

}  // namespace engine
