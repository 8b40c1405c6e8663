#pragma once

namespace engine {
class World;
}

namespace Quorvane {

// Ends the two guided upgrade steps of the menus: marks the step done in the save, saves and takes
// its mask off the tab. Does nothing once the step is done.
class MenuTutorialSteps {
 public:
  static void EndDeckUpgradeStep(engine::World& world);
  static void EndBaseUpgradeStep(engine::World& world);
};

}  // namespace Quorvane
