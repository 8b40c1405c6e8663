#pragma once
#include "engine/math/vector.h"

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

  // Centre of a hand card, in canvas units from the bottom centre of the battle canvas.
  static engine::Vector2 CardCentre(int index);

  // hud is the root of the battle canvas.
  static Built Build(engine::Scene& scene, engine::RectTransform& hud);
};

}  // namespace Quorvane
