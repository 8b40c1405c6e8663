/*
 * Declares a pulse started and stopped by the enable and disable hooks, and open to other code
 * through IButtonAnimation.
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

// A double beat, then a rest.
class HeartbeatAnimation : public IButtonAnimation {
 public:
  engine::Vector3 _scaleUp{1.08f, 1.08f, 1.08f};
  float _upDuration = 0.12f;
  float _downDuration = 0.12f;
  // The delay of the next round adds to this rest, so the defaults leave 1.4 + 0.8 = 2.2 seconds
  // of stillness between double beats.
  float _interval = 1.4f;
  int _loops = -1;
  float _delay = 0.8f;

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
