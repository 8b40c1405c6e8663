#pragma once

namespace engine {
class World;
}

namespace Quorvane {

// Ends the two guided upgrade steps of the menus through the tutorial's button locks: the step is
// marked done and saved, its hand and mask go and the buttons come back (the card step leads on to
// the headquarters step). Does nothing once the step is done.
class MenuTutorialSteps {
 public:
  static void EndDeckUpgradeStep(engine::World& world);
  static void EndBaseUpgradeStep(engine::World& world);
};

}  // namespace Quorvane
