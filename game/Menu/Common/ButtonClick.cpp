/*
 * Answers press and release on a button while sharing its scale with an optional idle animation.
 * Awake records the resting scale and finds the animation; a press stops the animation and shrinks
 * the button, and a release restarts it and tweens back to the recorded scale. Disabling or
 * destroying the button kills what is still running.
 */
#include "Menu/Common/ButtonClick.h"

#include "Core/AudioManager.h"
#include "Core/VibrationManager.h"
#include "Menu/Common/BreathingAnimation.h"
#include "Menu/Common/HeartbeatAnimation.h"
#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"

namespace Quorvane {

void ButtonClick::Awake() {
  // Read before any press, so a release returns to the object's own size, which need not be 1.
  _originalScale = transform().localScale();
  // The animation must sit on this same object; if it is missing, the handle stays empty and
  // AnimationEnabled() returns false.
  switch (_animationType) {
    case ButtonAnimationType::Breathing: _buttonAnimation = GetComponent<BreathingAnimation>(); break;
    case ButtonAnimationType::Heartbeat: _buttonAnimation = GetComponent<HeartbeatAnimation>(); break;
    case ButtonAnimationType::None: break;
  }
}

bool ButtonClick::AnimationEnabled() const {
  IButtonAnimation* animation = _buttonAnimation.Get();
  return animation && animation->Enabled();
}

void ButtonClick::OnPointerDown(engine::PointerEventData& /*e*/) {
  // The idle pulse drives the same scale as the press, so it has to stop first.
  if (AnimationEnabled()) _buttonAnimation->KillAnimation();
  auto& tweens = engine::TweenManager::Of(world());
  tweens.KillTweensOf(&transform());
  _pressTween = tweens.Scale(transform(), _scaleDownSize, _scaleDownDuration).SetEase(_scaleDownEase).SetLink(gameObject());
  if (AudioManager::Instance && _clickSound) AudioManager::Instance->PlayOneShot(_clickSound, 1);
  if (VibrationManager::Instance) VibrationManager::Instance->VibrateInput();
}

void ButtonClick::OnPointerUp(engine::PointerEventData& /*e*/) {
  if (AnimationEnabled()) _buttonAnimation->StartAnimation();
  auto& tweens = engine::TweenManager::Of(world());
  tweens.KillTweensOf(&transform());
  _releaseTween = tweens.Scale(transform(), _originalScale, _scaleUpDuration).SetEase(_scaleUpEase).SetLink(gameObject());
}

void ButtonClick::OnDisable() {
  _pressTween.Kill();
  _releaseTween.Kill();
  _pressTween = {};
  _releaseTween = {};
  if (AnimationEnabled()) _buttonAnimation->KillAnimation();
}

void ButtonClick::OnDestroy() {
  _pressTween.Kill();
  _releaseTween.Kill();
  if (AnimationEnabled()) _buttonAnimation->KillAnimation();
}

}  // namespace Quorvane
