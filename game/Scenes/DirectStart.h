#pragma once
#include <string>

namespace engine {
class World;
}

namespace Quorvane {

// A run that starts past the boot scene (--scene): the boot scene's services come first, with the
// save loaded and the coins cached; the player's deck is taken from the save as the deck tab would
// hand it over, and the battle is given the first arena as Play would pick it.
class DirectStart {
 public:
  static constexpr const char* ServicesScene = "BootServices";

  static void Register(engine::World& world);
  // Call before loading the first scene.
  static void Prepare(engine::World& world);

 private:
  static void DeckFromSave(engine::World& world);
  static void FirstArena(engine::World& world);
};

}  // namespace Quorvane
