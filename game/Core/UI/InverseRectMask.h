#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Canvas;
class CutoutImage;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// A dimmer with a rounded, feathered rectangular hole that follows a UI rectangle every frame.
// Without a target the hole sits off-screen.
class InverseRectMask : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> _overlayRect;
  engine::Handle<engine::RectTransform> _targetRect;
  engine::Handle<engine::Canvas> _canvas;
  engine::Color _dimColor{0, 0, 0, 0.75f};
  float _cornerRadiusUV = 0;
  float _featherUV = 0.02f;
  engine::Vector2 _paddingPixels{8, 8};

  void Awake() override;
  void OnEnable() override { UpdateHole(); }
  void LateUpdate() override { UpdateHole(); }

  void SetTarget(engine::RectTransform* target, engine::Vector2 paddingPixels);
  void SetDim(engine::Color c);
  void SetFeather(float uv);
  void SetRadius(float uv);
  void UpdateHole();

  // The hole as written: its centre and half size in the overlay's uv.
  engine::Vector2 HoleCenter() const { return _holeCenter; }
  engine::Vector2 HoleHalf() const { return _holeHalf; }

 private:
  void WriteStatics();
  void WriteHole(engine::Vector2 center, engine::Vector2 half);

  engine::Handle<engine::CutoutImage> _image;
  engine::Vector2 _holeCenter{-10, -10}, _holeHalf;
};

}  // namespace Quorvane
