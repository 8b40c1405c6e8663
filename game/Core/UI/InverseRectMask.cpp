/*
 * Keeps a rectangular hole in a cut-out image over a target UI rectangle. UpdateHole takes two
 * opposite corners of the target to screen space, adds the padding, brings them into the overlay's
 * local space and turns them into uv; WriteHole then stores the result and passes it to the image.
 * The setters store their value and run UpdateHole again, as does each LateUpdate, so a moving
 * target is followed.
 */
#include "Core/UI/InverseRectMask.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/cutout_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

void InverseRectMask::Awake() {
  _image = GetComponent<engine::CutoutImage>();
  if (!_overlayRect) _overlayRect = GetComponent<engine::RectTransform>();
  if (engine::CutoutImage* image = _image.Get()) image->params.round = false;
  WriteStatics();
  // Gives the image its starting hole, outside the overlay, without needing the canvas that
  // UpdateHole insists on.
  WriteHole(_holeCenter, _holeHalf);
}

void InverseRectMask::SetTarget(engine::RectTransform* target, engine::Vector2 paddingPixels) {
  _targetRect = target;
  _paddingPixels = paddingPixels;
  UpdateHole();
}

void InverseRectMask::SetDim(engine::Color c) {
  _dimColor = c;
  UpdateHole();
}

void InverseRectMask::SetFeather(float uv) {
  _featherUV = std::max(0.0f, uv);
  UpdateHole();
}

void InverseRectMask::SetRadius(float uv) {
  _cornerRadiusUV = std::max(0.0f, uv);
  UpdateHole();
}

void InverseRectMask::WriteStatics() {
  engine::CutoutImage* image = _image.Get();
  if (!image) return;
  image->params.color = _dimColor;                      // "_Color"
  image->params.alpha = 1;
  image->params.feather = std::max(0.0f, _featherUV);        // "_Feather"
  image->params.cornerRadius = std::max(0.0f, _cornerRadiusUV);  // "_Radius"
}

// Takes the hole in uv and stores it even when the image or overlay is absent. On a 1080 by 1920
// overlay the aspect is 0.5625, so a half width of 0.2 reaches the image as 0.1125.
void InverseRectMask::WriteHole(engine::Vector2 center, engine::Vector2 half) {
  _holeCenter = center;  // "_HoleCenter"
  _holeHalf = half;      // "_HoleHalf"
  engine::CutoutImage* image = _image.Get();
  engine::RectTransform* overlay = _overlayRect.Get();
  if (!image || !overlay) return;
  engine::Vector2 size = overlay->rect().size();
  float aspect = size.y > 0 ? size.x / size.y : 1.0f;
  image->params.aspect = aspect;
  image->params.holeCenter = center;
  // The texture measures x in heights, so a half width in u scales by the aspect.
  image->params.halfSize = {half.x * aspect, half.y};
}

void InverseRectMask::UpdateHole() {
  engine::Canvas* canvas = _canvas.Get();
  engine::RectTransform* overlay = _overlayRect.Get();
  if (!canvas || !overlay || !_image) return;
  engine::RectTransform* target = _targetRect.Get();
  if (!target) {
    WriteHole({-10, -10}, {0, 0});
    WriteStatics();
    return;
  }
  const engine::Camera* cam =
      canvas->renderMode == engine::Canvas::RenderMode::ScreenSpaceCamera ? canvas->worldCamera.Get() : nullptr;
  auto corners = target->GetWorldCorners();
  // Padding is in screen pixels, so it has to be added before the corners are converted to the
  // overlay's units.
  engine::Vector2 lo = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]) - _paddingPixels;
  engine::Vector2 hi = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]) + _paddingPixels;
  engine::Vector2 a, b;
  // If either corner can't be converted, the hole from the last successful update stays.
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*overlay, lo, cam, a) ||
      !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*overlay, hi, cam, b))
    return;
  engine::Rect r = overlay->rect();
  auto toUV = [&r](engine::Vector2 p) {
    // An overlay with no width or height maps to the middle instead of dividing by zero.
    return engine::Vector2{r.width > 0 ? (p.x - r.xMin()) / r.width : 0.5f,
                           r.height > 0 ? (p.y - r.yMin()) / r.height : 0.5f};
  };
  engine::Vector2 ua = toUV(a), ub = toUV(b);
  // Corners at u 0.25 and 0.75 give centre 0.5 and half width 0.25. fabs keeps the half size
  // positive when a turned or flipped target swaps the corners.
  WriteHole((ua + ub) * 0.5f, {std::fabs(ub.x - ua.x) * 0.5f, std::fabs(ub.y - ua.y) * 0.5f});
  WriteStatics();
}

}  // namespace Quorvane
