#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double measuredSeconds) {
  // Long stalls (a dragged window, a debugger) must not turn into one giant step.
  double dt = fixedStep_ > 0 ? fixedStep_ : std::clamp(measuredSeconds, 0.0, 0.25);
  unscaledDeltaTime_ = static_cast<float>(dt);
  deltaTime_ = static_cast<float>(dt * timeScale_);
  unscaledTime_ += dt;
  time_ += dt * timeScale_;
  ++frameCount_;
}

}  // namespace engine
