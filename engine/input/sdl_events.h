#pragma once
#include <functional>

#include "engine/math/vector.h"

union SDL_Event;

namespace engine {

class Input;
class World;

// Turns SDL's events into input events (flipping y once, into drawable pixels) and the window's
// life into quit and pause.
class SdlEvents {
 public:
  // drawableSize reports the render target's size in pixels; windowSize the window's in SDL units.
  SdlEvents(World& world, std::function<Vector2()> drawableSize, std::function<Vector2()> windowSize);
  // Handles everything pending; false once the window was closed.
  bool Pump();
  bool quitRequested() const { return quit_; }

 private:
  void Handle(const SDL_Event& e);
  Vector2 FromWindow(int x, int y) const;

  World* world_;
  Input* input_;
  std::function<Vector2()> drawableSize_;
  std::function<Vector2()> windowSize_;
  bool quit_ = false;
};

}  // namespace engine
