/*
 * Writes the parameters of a cut-out image so that a dimmer keeps a soft round hole. Dimming,
 * radius and feather are kept in public fields, and ApplyAll clamps them and converts the two
 * lengths to the shader's units; the centre goes its own way through SetCenterUV. The screen point
 * and pixel setters do nothing until Awake has stored the dimmer's rectangle. After that,
 * LateUpdate calls ApplyAll again whenever the rectangle's size changes. Code that changes a
 * public field directly must call ApplyAll itself to have it show.
 */
#include "Core/UI/SoftCutoutDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/cutout_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

namespace {
// The cut-out image's parameters stand in for the dimmer's own material.
engine::CutoutParams* Material(const engine::Handle<engine::CutoutImage>& image) {
  engine::CutoutImage* i = image.Get();
  return i ? &i->params : nullptr;
}

// The shader measures lengths against the rect's height; ours are against its smaller side.
float SmallerSideInHeights(const engine::CutoutParams& m) { return std::min(m.aspect, 1.0f); }
}  // namespace

// NaN needs its own test because its comparisons are false, so std::clamp would hand it back
// unchanged.
float SoftCutoutDriver::Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void SoftCutoutDriver::Awake() {
  if (!dimmerImage) {
    engine::Log::Error("Assign dimmerImage (full-screen Image).");
    setEnabled(false);
    return;
  }
  if (!canvas) canvas = GetComponent<engine::Canvas>();
  dimmerImage->params.round = true;
  _rt = &dimmerImage->rectTransform();
  ApplyAll();
  SetCenterUV({0.5f, 0.5f});
}

void SoftCutoutDriver::LateUpdate() {
  engine::RectTransform* rt = _rt.Get();
  if (!rt) return;
  engine::Vector2 size = rt->rect().size();
  if (size == _lastSize) return;
  // The hole keeps its size in the smaller side's terms when the rectangle changes shape.
  ApplyAll();
}

void SoftCutoutDriver::WriteAspect() {
  engine::CutoutParams* m = Material(dimmerImage);
  engine::RectTransform* rt = _rt.Get();
  if (!m || !rt) return;
  engine::Vector2 size = rt->rect().size();
  // Recording the size here means that an ApplyAll from a setter also counts as handling a resize,
  // and LateUpdate doesn't repeat it.
  _lastSize = size;
  m->aspect = size.y > 0 ? size.x / size.y : 1.0f;  // "_UVAspect"
}

void SoftCutoutDriver::ApplyAll() {
  engine::CutoutParams* m = Material(dimmerImage);
  if (!m) return;
  // Must come before the lengths below, which are scaled by the aspect it writes.
  WriteAspect();
  m->color = engine::Color::Black();
  m->alpha = Clamp01(dimmer);                                                   // "_Dimmer"
  // On a 1080 by 1920 rectangle the smaller side is 0.5625 heights, so radiusUV 0.2 becomes
  // 0.1125. That is 216 units, a fifth of the width.
  m->holeRadius = Clamp01(radiusUV) * SmallerSideInHeights(*m);                 // "_HoleRadius"
  m->feather = std::clamp(Clamp01(featherUV), 0.0f, 0.5f) * SmallerSideInHeights(*m);  // "_Feather"
}

void SoftCutoutDriver::SetCenterUV(engine::Vector2 uv) {
  _center = {Clamp01(uv.x), Clamp01(uv.y)};
  if (engine::CutoutParams* m = Material(dimmerImage)) m->holeCenter = _center;  // "_HoleCenter"
}

void SoftCutoutDriver::SetCenterByScreenPoint(engine::Vector2 screenPos) {
  engine::RectTransform* rt = _rt.Get();
  if (!rt) return;
  engine::Canvas* c = canvas.Get();
  const engine::Camera* cam =
      c && c->renderMode != engine::Canvas::RenderMode::ScreenSpaceOverlay ? c->worldCamera.Get() : nullptr;
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPos, cam, local)) return;
  engine::Rect r = rt->rect();
  SetCenterUV({(local.x - r.xMin()) / r.width, (local.y - r.yMin()) / r.height});
}

void SoftCutoutDriver::SetRadiusPixels(float radiusPixels) {
  engine::RectTransform* rt = _rt.Get();
  if (!rt) return;
  engine::Rect r = rt->rect();
  // A radius of 270 on a 1080 by 1920 rectangle gives 0.25. The lower bound of 1 on the divisor
  // guards against an empty rectangle.
  radiusUV = Clamp01(radiusPixels / std::max(std::min(r.width, r.height), 1.0f));
  ApplyAll();
}

void SoftCutoutDriver::SetRadiusByHeightPixels(float pixels) {
  engine::RectTransform* rt = _rt.Get();
  if (!rt) return;
  radiusUV = Clamp01(pixels / std::max(rt->rect().height, 1.0f));
  ApplyAll();
}

void SoftCutoutDriver::SetRadiusByHeightFraction(float frac) {
  radiusUV = Clamp01(frac);
  ApplyAll();
}

float SoftCutoutDriver::CanvasHeight() const {
  engine::RectTransform* rt = _rt.Get();
  return rt ? rt->rect().height : 0.0f;
}

}  // namespace Quorvane
