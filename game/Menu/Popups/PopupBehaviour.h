#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/tween/tween.h"

namespace engine {
class Object;
}

namespace Quorvane {

// Base of popups: pops in by scale with a small overshoot, vanishes at once.
class PopupBehaviour : public engine::Component {
 public:
  engine::Handle<engine::Object> _bg;
  float _sequenceUpScale = 1.1f;
  float _sequenceUpDuration = 0.11f;
  float _sequenceDownScale = 1.0f;
  float _sequenceDownDuration = 0.11f;

  virtual void Show();
  void Hide();

 protected:
  // The first stage of the pop-in.
  engine::Tween _tween;
};

}  // namespace Quorvane
