/*
 * Plays a stored movement one call at a time, from frame 0 through _frames inclusive, so a tap of
 * 2 takes three calls: press, move, release.
 */
#include "Gameplay/InputModule/AutoPlayerGesture.h"

#include "engine/input/input.h"

namespace Quorvane {

void AutoPlayerGesture::Step(engine::Input& input) {
  if (!Running()) return;
  if (_frame == 0) {
    input.PointerMove(_from);
    input.PointerDown(_from);
  } else if (_frame < _frames) {
    float t = static_cast<float>(_frame) / static_cast<float>(_frames);
    input.PointerMove(_from + (_to - _from) * t);
  } else {
    input.PointerMove(_to);
    input.PointerUp(_to);
  }
  ++_frame;
}

}  // namespace Quorvane
