#pragma once
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class RectTransform;
}

namespace Quorvane {

// Tweens of a UI rectangle's anchored position and size. The rectangle is the tween's target, so
// killing its tweens finds them, and they end quietly with it.
class RectTweens {
 public:
  static engine::Tween AnchorPosY(engine::RectTransform& rect, float y, float duration);
  static engine::Tween AnchorPosX(engine::RectTransform& rect, float x, float duration);
  static engine::Tween SizeDelta(engine::RectTransform& rect, engine::Vector2 size, float duration);
};

}  // namespace Quorvane
