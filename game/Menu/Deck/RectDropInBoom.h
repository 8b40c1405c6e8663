#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// The drop-in of a card after a swap: falls in large and tilted, squashes on impact, rebounds and
// settles back to its rest pose.
class RectDropInBoom : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> animTarget;
  engine::Handle<engine::CanvasGroup> canvasGroup;
  float approachDuration = 0.28f;
  float squashDuration = 0.14f;
  float reboundDuration = 0.12f;
  float settleDuration = 0.1f;
  float startScale = 1.35f;
  float startTiltDeg = 8;
  float impactSquash = 0.1f;
  bool randomTiltSign = true;
  bool fadeIn = true;

  void Awake() override;
  void OnDisable() override;

  // A running drop-in is completed first (its callback runs), then this one starts from rest.
  void Play(std::function<void()> onComplete = {});
  bool IsPlaying() const { return _seq.IsActive(); }

 private:
  void Restore();

  engine::Sequence _seq;
  engine::Vector3 _baseScale = engine::Vector3::One();
  engine::Quaternion _baseRot;
};

}  // namespace Quorvane
