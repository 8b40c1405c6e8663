#pragma once

namespace engine {
class Scene;
}

namespace Quorvane {

class GameplayTutorialPanel;

// The first match's hint in the battle scene: a canvas over the battle with a soft dimmer that
// leaves a hole, and a hand resting over the first card of the hand. Hidden until the hint starts.
class GameplayTutorialBuilder {
 public:
  static constexpr int kSortingOrder = 15;
  static constexpr float kDimmer = 0.7f;

  static GameplayTutorialPanel& Build(engine::Scene& scene);
};

}  // namespace Quorvane
