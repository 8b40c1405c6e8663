#pragma once

namespace Quorvane {

// Whether the battle left through the home button was won.
struct GameScenePassData {
  static inline bool IsGameWon = false;
};

}  // namespace Quorvane
