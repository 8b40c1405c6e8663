#pragma once
#include "engine/core/component.h"

namespace Quorvane {

// An idle pulse of a button that its press feedback pauses while the button is held.
class IButtonAnimation : public engine::Component {
 public:
  bool Enabled() const { return enabled(); }
  virtual void StartAnimation() = 0;
  virtual void KillAnimation() = 0;
};

}  // namespace Quorvane
