#include "Gameplay/InputModule/AutoPlayerHand.h"

#include <utility>
#include <vector>

#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/InputModule/AutoPlayerScreen.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

bool AutoPlayerHand::MayPlay(const UnitCard& card) {
  return card.gameObject().activeInHierarchy() && card.MapUnit() && card.DoesHaveEnoughResource &&
         card.CanBeSelected() && (card.IsTutorialCompleted || !card.IsStillInTutorial || card.IsTutorialCard);
}

std::optional<AutoPlayerHand::Move> AutoPlayerHand::Choose(engine::World& world) {
  auto* hand = world.FindObjectOfType<UnitCardsManager>();
  auto* drag = world.FindObjectOfType<UnitDragController>();
  if (!hand || !drag || !drag->IsActive() || drag->IsDraggingUnit() || hand->IsDragging()) return std::nullopt;
  std::vector<UnitCard*> ready;
  for (auto& handle : hand->UnitCards())
    if (UnitCard* card = handle.Get(); card && card->Rect() && MayPlay(*card)) ready.push_back(card);
  HexGraph* graph = drag->Graph();
  if (ready.empty() || !graph) return std::nullopt;
  std::vector<engine::Vector2> free;
  for (auto& handle : graph->AvailablePlayerStructureHexNodesList())
    if (HexNodeBehaviour* node = handle.Get(); node && node->UnitsOnHex.empty())
      if (auto finger = FingerOver(world, *node)) free.push_back(*finger);
  if (free.empty()) return std::nullopt;
  engine::Random& random = world.random();
  UnitCard& card = *ready[random.Range(0, static_cast<int>(ready.size()))];
  engine::Vector2 to = free[random.Range(0, static_cast<int>(free.size()))];
  return Move{AutoPlayerScreen::Centre(*card.Rect()), to};
}

std::optional<engine::Vector2> AutoPlayerHand::FingerOver(engine::World& world, const HexNodeBehaviour& tile) {
  engine::Camera* camera = engine::Camera::main(world);
  auto* drag = world.FindObjectOfType<UnitDragController>();
  if (!camera || !drag) return std::nullopt;
  engine::Vector3 at =
      camera->WorldToScreenPoint({tile.Coords.WorldX, HexGraph::GlobalBaseStructureYPosition, tile.Coords.WorldZ});
  // The drag picks the tile a little above the finger, so the finger goes that much lower.
  engine::Vector2 finger{at.x, at.y - UnitDragController::PickYOffset};
  if (at.z <= 0 || finger.x < 0 || finger.y < 0 || at.x >= camera->pixelWidth() || at.y >= camera->pixelHeight())
    return std::nullopt;
  if (drag->_cardDragPanel && engine::RectTransformUtility::RectangleContainsScreenPoint(*drag->_cardDragPanel, finger))
    return std::nullopt;
  return finger;
}

}  // namespace Quorvane
