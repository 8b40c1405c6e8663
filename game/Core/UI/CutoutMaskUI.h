#pragma once
#include "engine/ui/image.h"

namespace Quorvane {

// An image that draws only outside the mask above it: a dimmer whose hole is the mask's rectangle.
class CutoutMaskUI : public engine::Image {
 public:
  void Awake() override {
    engine::Image::Awake();
    maskInverted = true;
  }
};

}  // namespace Quorvane
