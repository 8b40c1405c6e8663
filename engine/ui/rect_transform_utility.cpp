/*
 * Converts screen points into a rectangle's local space and tests whether they hit it, ignoring
 * the camera because world x and y are already screen pixels.
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera*,
                                        Vector2& localPoint) {
  // Brings the placement up to date first, since the matrix could otherwise be stale.
  const_cast<RectTransform&>(rect).ForceUpdateRectTransforms();
  return ScreenToLocal(rect.transform().localToWorldMatrix(), screenPoint, localPoint);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  Vector2 local;
  // local is read only after the conversion succeeded.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera*, Vector3 worldPoint) { return {worldPoint.x, worldPoint.y}; }

}  // namespace engine::RectTransformUtility
