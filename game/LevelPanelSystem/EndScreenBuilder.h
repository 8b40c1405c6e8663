#pragma once

namespace engine {
class Scene;
}

namespace Quorvane {

class GameEndCanvas;

// Builds the battle's end-of-match canvas: the win and the loss panel with their lines, reward chips
// and leave buttons, all hidden until the match is decided.
class EndScreenBuilder {
 public:
  static GameEndCanvas& Build(engine::Scene& scene);
};

}  // namespace Quorvane
