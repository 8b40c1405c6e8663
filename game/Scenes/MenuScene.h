#pragma once

namespace engine {
class Scene;
}

namespace Quorvane {

// "MenuScene": the coin and gem counters, the home tab with the arena carousel and Play, the
// reward bursts, the unlocked-cards popup, the tab bar's place at the bottom and the scene's scope.
class MenuScene {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace Quorvane
