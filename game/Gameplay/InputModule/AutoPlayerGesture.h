#pragma once
#include "engine/math/vector.h"

namespace engine {
class Input;
}

namespace Quorvane {

// One finger movement of the automated player: down at the start, a straight glide over some
// frames, up at the end. A tap is a gesture that does not move.
class AutoPlayerGesture {
 public:
  static AutoPlayerGesture Tap(engine::Vector2 at) { return {at, at, 2}; }
  static AutoPlayerGesture Drag(engine::Vector2 from, engine::Vector2 to, int frames) { return {from, to, frames}; }
  AutoPlayerGesture() = default;

  bool Running() const { return _frame >= 0 && _frame <= _frames; }
  // Queues this frame's pointer event; the press goes out on the first call, the release on the last.
  void Step(engine::Input& input);

 private:
  AutoPlayerGesture(engine::Vector2 from, engine::Vector2 to, int frames) : _from(from), _to(to), _frames(frames), _frame(0) {}

  engine::Vector2 _from, _to;
  int _frames = 0;
  int _frame = -1;  // -1: none
};

}  // namespace Quorvane
