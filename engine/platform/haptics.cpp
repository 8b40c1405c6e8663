/*
 * Records each requested effect, then rumbles the first game controller that opens, starting SDL's
 * controller subsystem at the first request that needs it.
 */
#include "engine/platform/haptics.h"

#include <SDL.h>

namespace engine {

Haptics::Haptics(World&) {}

Haptics::~Haptics() {
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Haptics::Play(Effect effect) {
  played_.push_back(effect);
  if (!rumble_) return;
  if (!initialised_) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      // After a failed start, later requests are only recorded until setRumbleEnabled turns rumble
      // on again.
      rumble_ = false;
      return;
    }
    initialised_ = true;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
      bool tap = effect == Effect::SelectionTap;
      SDL_GameControllerRumble(pad, tap ? 0x2000 : 0x9000, tap ? 0x4000 : 0xA000, tap ? 25 : 90);
      return;
    }
  }
}

}  // namespace engine
