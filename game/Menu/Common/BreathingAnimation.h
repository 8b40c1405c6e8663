/*
 * Declares an idle pulse tied to the component's enabled state, with the same start and kill pair
 * open to other code through IButtonAnimation.
 */
#pragma once
#include "Menu/Common/IButtonAnimation.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class RectTransform;
}

namespace Quorvane {

// A slow swell and shrink, repeated.
class BreathingAnimation : public IButtonAnimation {
 public:
  engine::Vector3 _scaleUp{1.08f, 1.08f, 1.08f};
  float _upDuration = 1;
  float _downDuration = 1;
  float _interval = 0.5f;
  // -1 repeats without end.
  int _loops = -1;
  // Waited before each swell, not just the first, since it sits inside the looped sequence.
  float _delay = 0;

  void Awake() override;
  void OnEnable() override { StartAnimation(); }
  void OnDisable() override { KillAnimation(); }
  void StartAnimation() override;
  void KillAnimation() override;
  bool IsRunning() const { return _sequence.IsActive(); }

 private:
  engine::Handle<engine::RectTransform> _rectTransform;
  engine::Sequence _sequence;
};

}  // namespace Quorvane
