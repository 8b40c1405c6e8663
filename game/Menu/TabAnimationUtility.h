#pragma once

namespace engine {
class RectTransform;
}

namespace Quorvane {

// Grows or shrinks a tab to a target height.
class TabAnimationUtility {
 public:
  static constexpr float kDuration = 0.2f;
  static void Move(engine::RectTransform& rect, float targetHeight);
};

}  // namespace Quorvane
