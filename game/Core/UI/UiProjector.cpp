/*
 * Projects a world object through its camera to the screen and from there onto a canvas rectangle,
 * giving both a local point and a uv. The outputs are reset before the first check, so a false
 * return doesn't leave old values in them.
 */
#include "Core/UI/UiProjector.h"

#include "Core/UI/SoftCutoutDriver.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

bool UiProjector::WorldToCanvasUV(const engine::Transform* worldTarget, const engine::Camera* worldCam,
                                  const engine::RectTransform* canvasFullRect, const engine::Canvas* canvas,
                                  engine::Vector2& uv, engine::Vector2& localPoint) {
  uv = {};
  localPoint = {};
  if (!worldTarget || !worldCam || !canvasFullRect) return false;
  engine::Vector3 p = worldCam->WorldToScreenPoint(worldTarget->position());
  if (p.z <= 0) return false;
  const engine::Camera* cam = canvas && canvas->renderMode != engine::Canvas::RenderMode::ScreenSpaceOverlay
                                  ? canvas->worldCamera.Get()
                                  : nullptr;
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasFullRect, {p.x, p.y}, cam, local))
    return false;
  localPoint = local;
  engine::Rect r = canvasFullRect->rect();
  // On a 1080 wide rectangle with xMin -540, local x 270 gives 0.75, while 700 is held at 1.
  // localPoint isn't clamped, so it can lie outside the rectangle.
  uv = {SoftCutoutDriver::Clamp01((local.x - r.xMin()) / r.width),
        SoftCutoutDriver::Clamp01((local.y - r.yMin()) / r.height)};
  return true;
}

}  // namespace Quorvane
