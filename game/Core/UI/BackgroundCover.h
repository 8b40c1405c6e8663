#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/render/sprite.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// The menu's full-screen background: always covers the screen, cross-fades to another picture.
class BackgroundCover : public engine::Component {
 public:
  float Padding = 24;
  float FadeDuration = 0.35f;
  engine::Ease FadeEase = engine::Ease::InOutSine;

  void Awake() override;
  void Start() override { AdjustBackground(); }
  void OnDisable() override { _fadeTween.Kill(); }

  void SetImage(engine::Sprite img, bool isInstant);
  // Stretches over the parent with padding, then scales up until the picture covers the screen.
  void AdjustBackground();

 private:
  void FadeAlpha(float to, float duration);

  engine::Handle<engine::RectTransform> _rectTransform;
  engine::Handle<engine::Image> _image;
  engine::Tween _fadeTween;
};

}  // namespace Quorvane
