#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Object;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// Base of full-screen confirmation overlays: slides up from below to show, down to hide.
class OverlayBehaviour : public engine::Component {
 public:
  engine::Handle<engine::Object> _bg;
  float _distance = 1200;
  float _inDur = 0.3f;
  float _outDur = 0.22f;
  engine::Ease _inEase = engine::Ease::OutCubic;
  engine::Ease _outEase = engine::Ease::InCubic;

  void Awake() override;
  void Show();
  virtual void Hide();

  engine::Vector2 home() const { return _home; }

 protected:
  engine::Handle<engine::RectTransform> _rt;
  engine::Vector2 _home;
  engine::Tween _tween;

 private:
  void Slide(engine::Vector2 to, float duration, engine::Ease ease);
};

}  // namespace Quorvane
