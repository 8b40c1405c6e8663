#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class RectTransform;
}

namespace Quorvane {

// The result picture falls in from above the screen, squashes on landing, waits and rises.
// It sits on the picture, so it takes its resting place when the picture is first shown.
class EndAnimation : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> _image;
  float dropDuration = 0.6f;
  float squashDuration = 0.2f;
  float waitDuration = 0.5f;
  float moveUpDuration = 0.6f;
  float moveUpDistance = 150;
  std::function<void()> OnEndAnimationCompleted;

  void PlayAnimation();

  engine::Vector2 StartPos() const { return _startPos; }
  engine::Vector2 TargetPos() const { return _targetPos; }

  void Awake() override;

 private:
  engine::Vector2 _startPos{}, _targetPos{};
  engine::Sequence _seq;
};

}  // namespace Quorvane
