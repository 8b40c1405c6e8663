/*
 * Plays two quick swells on the object's scale and then rests, as one looping sequence. Starting
 * clears the previous run through KillAnimation, and both need the RectTransform found in Awake,
 * returning without it.
 */
#include "Menu/Common/HeartbeatAnimation.h"

#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void HeartbeatAnimation::Awake() { _rectTransform = GetComponent<engine::RectTransform>(); }

void HeartbeatAnimation::StartAnimation() {
  KillAnimation();
  if (!_rectTransform) return;
  engine::Transform& t = transform();
  t.setLocalScale(engine::Vector3::One());
  auto& tweens = engine::TweenManager::Of(world());
  _sequence = tweens.NewSequence();
  _sequence.AppendInterval(_delay);
  // With the defaults a round lasts 0.8 + 4 x 0.12 + 1.4 = 2.68 seconds, because the delay is
  // inside the loop as well.
  for (int beat = 0; beat < 2; ++beat) {
    _sequence.Append(tweens.Scale(t, _scaleUp, _upDuration).SetEase(engine::Ease::OutQuad));
    _sequence.Append(tweens.Scale(t, engine::Vector3::One(), _downDuration).SetEase(engine::Ease::InQuad));
  }
  _sequence.AppendInterval(_interval);
  _sequence.SetLoops(_loops);
}

void HeartbeatAnimation::KillAnimation() {
  // Only on an object that is itself active: a beat started before it was switched off runs on.
  if (!_rectTransform || !gameObject().activeSelf()) return;
  _sequence.Kill();
  transform().setLocalScale(engine::Vector3::One());
}

}  // namespace Quorvane
