#pragma once

namespace engine {
class RectTransform;
class Scene;
}  // namespace engine

namespace Quorvane {

class AutoPlayer;
class UnitCardsManager;
class UnitDragController;

// Lays out the battle's hand at the bottom of the battle canvas: the hand area, its cards and the
// next-card preview, with the hand, the drag controller and, if asked, the automated player.
class CardHandBuilder {
 public:
  static constexpr int HandSize = 4;

  struct Built {
    UnitCardsManager* hand = nullptr;
    UnitDragController* drag = nullptr;
    AutoPlayer* autoPlayer = nullptr;  // null unless asked for
  };

  // hud is the root of the battle canvas.
  static Built Build(engine::Scene& scene, engine::RectTransform& hud, bool autoplay);
};

}  // namespace Quorvane
