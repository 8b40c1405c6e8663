/*
 * Builds one looping sequence on the object's scale: a wait, a swell, a return to normal size and
 * a rest. Starting and killing both put the scale back to one, so a new run does not begin from a
 * half-finished swell.
 */
#include "Menu/Common/BreathingAnimation.h"

#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void BreathingAnimation::Awake() { _rectTransform = GetComponent<engine::RectTransform>(); }

void BreathingAnimation::StartAnimation() {
  KillAnimation();
  engine::Transform& t = transform();
  t.setLocalScale(engine::Vector3::One());
  auto& tweens = engine::TweenManager::Of(world());
  _sequence = tweens.NewSequence();
  // The delay is part of the loop and recurs each round: by default 0 + 1 + 1 + 0.5 = 2.5 seconds.
  _sequence.AppendInterval(_delay);
  _sequence.Append(tweens.Scale(t, _scaleUp, _upDuration).SetEase(engine::Ease::InOutSine));
  _sequence.Append(tweens.Scale(t, engine::Vector3::One(), _downDuration).SetEase(engine::Ease::InOutSine));
  _sequence.AppendInterval(_interval);
  _sequence.SetLoops(_loops);
}

void BreathingAnimation::KillAnimation() {
  _sequence.Kill();
  transform().setLocalScale(engine::Vector3::One());
}

}  // namespace Quorvane
