#pragma once

namespace engine {
class Scene;
}

namespace Quorvane {

// "MenuScene": for now the menu's top bar with the coin and gem counters.
class MenuScene {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace Quorvane
