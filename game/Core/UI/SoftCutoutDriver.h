#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"

namespace engine {
class Canvas;
class CutoutImage;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// Drives a full-screen dimmer that leaves a soft round hole. Radius and feather are fractions of
// the dimmer's smaller side; the centre is in the dimmer's uv, from its lower left.
class SoftCutoutDriver : public engine::Component {
 public:
  engine::Handle<engine::CutoutImage> dimmerImage;
  engine::Handle<engine::Canvas> canvas;
  float dimmer = 0.95f;
  float radiusUV = 0.2f;
  float featherUV = 0.04f;

  void Awake() override;
  void LateUpdate() override;

  void ApplyAll();
  void SetCenterUV(engine::Vector2 uv);
  void SetCenterByScreenPoint(engine::Vector2 screenPos);
  void SetRadiusPixels(float radiusPixels);
  void SetRadiusByHeightPixels(float pixels);
  void SetRadiusByHeightFraction(float frac);
  // The dimmer rectangle's height, in its own units.
  float CanvasHeight() const;
  engine::RectTransform* Rect() const { return _rt.Get(); }
  engine::Vector2 CenterUV() const { return _center; }

  // 0..1, and 0 for a value that is not a number.
  static float Clamp01(float v);

 private:
  void WriteAspect();

  engine::Handle<engine::RectTransform> _rt;
  engine::Vector2 _center{0.5f, 0.5f};
  engine::Vector2 _lastSize{-1, -1};
};

}  // namespace Quorvane
