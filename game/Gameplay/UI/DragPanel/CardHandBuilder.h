#pragma once

namespace engine {
class RectTransform;
class Scene;
}  // namespace engine

namespace Quorvane {

class UnitCardsManager;
class UnitDragController;

// Lays out the battle's hand at the bottom of the battle canvas: the hand area, its cards and the
// next-card preview, with the hand and the drag controller.
class CardHandBuilder {
 public:
  static constexpr int HandSize = 4;

  struct Built {
    UnitCardsManager* hand = nullptr;
    UnitDragController* drag = nullptr;
  };

  // hud is the root of the battle canvas.
  static Built Build(engine::Scene& scene, engine::RectTransform& hud);
};

}  // namespace Quorvane
