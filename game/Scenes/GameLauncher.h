#pragma once
#include <string>

namespace engine {
class World;
}

namespace Quorvane {

struct LaunchOptions {
  std::string scene;      // start here instead of the boot scene
  bool autoplay = false;  // an automated player takes the pointer
};

// Registers the game's scenes and opens the first one.
class GameLauncher {
 public:
  static constexpr const char* BootScene = "BootScene";
  static void RegisterScenes(engine::World& world);
  // False (with a message) when the options name no scene of the game.
  static bool Launch(engine::World& world, const LaunchOptions& options);
};

}  // namespace Quorvane
