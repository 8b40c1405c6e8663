/*
 * Declares a press handler with tunable size, times and easings and an optional partner animation.
 * The animation type is read once, in Awake, so changing it later has no effect. The press and
 * release tweens are kept so that they can be killed when the button is disabled or destroyed.
 */
#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"

namespace Quorvane {

class IButtonAnimation;

// Configurable press feedback: shrinks while held, click sound, light tap; pauses the button's idle
// pulse while it is held.
class ButtonClick : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  enum class ButtonAnimationType { None = 0, Breathing = 1, Heartbeat = 2 };

  std::shared_ptr<engine::AudioClip> _clickSound;
  // An absolute scale, not a factor: a button resting at 2 also shrinks to 0.9, not to 1.8.
  engine::Vector3 _scaleDownSize{0.9f, 0.9f, 0.9f};
  float _scaleDownDuration = 0.1f;
  float _scaleUpDuration = 0.1f;
  engine::Ease _scaleDownEase = engine::Ease::OutQuad;
  engine::Ease _scaleUpEase = engine::Ease::OutQuad;
  ButtonAnimationType _animationType = ButtonAnimationType::None;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  IButtonAnimation* Animation() const { return _buttonAnimation.Get(); }

 private:
  bool AnimationEnabled() const;

  // Stays empty for None or when the chosen component is missing.
  engine::Handle<IButtonAnimation> _buttonAnimation;
  // The release tween's target; one until Awake reads the real scale.
  engine::Vector3 _originalScale = engine::Vector3::One();
  engine::Tween _pressTween, _releaseTween;
};

}  // namespace Quorvane
