/*
 * Drains SDL's event queue, handing pointer, touch, key and wheel events to Input, which holds
 * them until its next BeginFrame, and pause changes straight to the world. Mouse positions come in
 * window units and touches as fractions of the window, both with y down; both leave as drawable
 * pixels with y up. A quit is remembered, so Pump returns false from then on.
 */
#include "engine/input/sdl_events.h"

#include <SDL.h>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

namespace {
KeyCode MapKey(SDL_Keycode k) {
  // These three ranges map by offset and rely on KeyCode listing letters, digits and function keys
  // in order without gaps: SDLK_c is 2 past SDLK_a and gives KeyCode::C.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    // SDL reports the key without its modifiers, so on layouts where plus is shifted equals, the
    // press arrives as SDLK_EQUALS.
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: return KeyCode::Plus;
    case SDLK_MINUS: case SDLK_KP_MINUS: return KeyCode::Minus;
    // Unmapped keys are still queued by Handle, and they all share the state of None.
    default: return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one, while Input wants right as 1 and middle as
// 2, so subtracting one would not do. -1 tells Handle to drop the event.
int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
}  // namespace

// The sizes are functions, asked again for each position converted, so a resized window needs no
// notice here.
SdlEvents::SdlEvents(World& world, std::function<Vector2()> drawableSize, std::function<Vector2()> windowSize)
    : world_(&world),
      input_(&world.Service<Input>()),
      drawableSize_(std::move(drawableSize)),
      windowSize_(std::move(windowSize)) {}

bool SdlEvents::Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  return !quit_;
}

Vector2 SdlEvents::FromWindow(int x, int y) const {
  Vector2 d = drawableSize_();
  Vector2 w = windowSize_();
  // Drawable and window sizes differ on high-density displays. With 2000x1200 pixels for a
  // 1000x600 window, the point (100, 50) becomes (200, 1100). A zero window size falls back to a
  // scale of 1.
  float sx = w.x > 0 ? d.x / w.x : 1, sy = w.y > 0 ? d.y / w.y : 1;
  return {x * sx, d.y - y * sy};
}

void SdlEvents::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_MOUSEMOTION:
      input_->PointerMove(FromWindow(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = MapButton(e.button.button);
      if (b < 0) break;
      Vector2 p = FromWindow(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input_->PointerDown(p, b);
      else
        input_->PointerUp(p, b);
      break;
    }
    case SDL_MOUSEWHEEL:
      input_->Wheel(static_cast<float>(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vector2 d = drawableSize_();
      // Touch coordinates run from 0 to 1, so the window size is not needed: 0.25 down a 1200
      // pixel drawable gives y = 900.
      Vector2 p{e.tfinger.x * d.x, (1.0f - e.tfinger.y) * d.y};
      int id = static_cast<int>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        input_->TouchDown(id, p);
      else if (e.type == SDL_FINGERMOTION)
        input_->TouchMove(id, p);
      else
        input_->TouchUp(id, p);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped, leaving one down event per physical press.
      if (!e.key.repeat) input_->Key(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      world_->SetApplicationPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      world_->SetApplicationPaused(false);
      break;
    case SDL_WINDOWEVENT:
      // Minimizing a window pauses the world just as going to the background does.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) world_->SetApplicationPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) world_->SetApplicationPaused(false);
      break;
    default:
      break;
  }
}

}  // namespace engine
