#pragma once

namespace engine {

// Easing curves: progress in [0, 1] to eased progress (back and elastic leave [0, 1] on the way).
enum class Ease {
  Unset,  // take the manager's default
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr float kDefaultOvershoot = 1.70158f;

// Exactly 0 at p <= 0 and exactly 1 at p >= 1, so the ends of a tween land on its values.
// overshoot is read by the back curves only. Unset evaluates as linear.
float EaseValue(Ease ease, float p, float overshoot = kDefaultOvershoot);

}  // namespace engine
