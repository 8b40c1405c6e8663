#pragma once
#include "engine/ui/ui_behaviour.h"

namespace engine {

// Clips the children to this object's rectangle (the screen-aligned bounds of it when turned), for
// drawing and for pointer hits.
class Mask : public UIBehaviour {
 public:
  // Whether the mask's own graphic is drawn.
  bool showMaskGraphic = true;
};

// Clips the children to the rectangle, like Mask, whatever graphic the object has.
class RectMask2D : public UIBehaviour {};

}  // namespace engine
