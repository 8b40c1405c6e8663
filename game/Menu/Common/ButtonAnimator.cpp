/*
 * Shrinks the object while it is pressed and restores it on release, with a sound and a vibration
 * if their managers exist. Each handler kills the transform's tweens first, so a quick tap does
 * not leave two of them pulling the scale in opposite directions.
 */
#include "Menu/Common/ButtonAnimator.h"

#include "Core/AudioManager.h"
#include "Core/VibrationManager.h"
#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"

namespace Quorvane {

void ButtonAnimator::OnPointerDown(engine::PointerEventData& /*e*/) {
  auto& tweens = engine::TweenManager::Of(world());
  tweens.KillTweensOf(&transform());
  tweens.Scale(transform(), 0.9f, 0.2f).SetEase(engine::Ease::OutQuad);
  if (AudioManager::Instance && _clickSound) AudioManager::Instance->PlayOneShot(_clickSound, 1);
  if (VibrationManager::Instance) VibrationManager::Instance->VibrateInput();
}

void ButtonAnimator::OnPointerUp(engine::PointerEventData& /*e*/) {
  auto& tweens = engine::TweenManager::Of(world());
  tweens.KillTweensOf(&transform());
  // The target is a fixed 1, so this suits objects whose resting scale is 1.
  tweens.Scale(transform(), 1.0f, 0.1f).SetEase(engine::Ease::OutQuad);
}

}  // namespace Quorvane
