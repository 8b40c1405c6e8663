#pragma once
#include <memory>
#include <vector>

namespace engine {
class RectTransform;
class Scene;
}  // namespace engine

namespace Quorvane {

class AIBrain;
class AIManager;
class FindOpponentOverlay;

// The opponent search that covers the battle until it starts, the two badges it fills (also shown
// small on the battle's HUD), and the brains the opponent holder offers.
class OpponentSearchBuilder {
 public:
  static constexpr const char* kTutorialBrain = "data/brains/Tutorial.json";

  static FindOpponentOverlay& Build(engine::Scene& scene, engine::RectTransform& hud);
  // Every brain the arena list names, without repeats, and the gentle brain of the first match.
  static void FillBrains(AIManager& manager);
};

}  // namespace Quorvane
