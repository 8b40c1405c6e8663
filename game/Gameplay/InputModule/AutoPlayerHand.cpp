/*
 * Works out a battle drag in screen pixels without moving anything itself. Both choosers pass
 * through Ready, MayPlay and FreeTiles, and FreeTiles keeps just the tiles for which FingerOver
 * finds a reachable spot. Choose then draws a card and a tile at random, while ChooseNear takes
 * the front card and the closest tile. An empty result means no move is possible at this moment.
 */
#include "Gameplay/InputModule/AutoPlayerHand.h"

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

namespace Quorvane {

namespace {

// Projects the tile's centre at the base structure height, not at the node's own height. The z of
// the result is the depth, which FingerOver uses to refuse points behind the camera.
engine::Vector3 DrawnAt(const engine::Camera& camera, const HexNodeBehaviour& tile) {
  return camera.WorldToScreenPoint({tile.Coords.WorldX, HexGraph::GlobalBaseStructureYPosition, tile.Coords.WorldZ});
}

}  // namespace

bool AutoPlayerHand::MayPlay(const UnitCard& card) {
  // While a card is still in an unfinished tutorial, only the one flagged as the tutorial card
  // passes.
  return card.gameObject().activeInHierarchy() && card.MapUnit() && card.Rect() && card.DoesHaveEnoughResource &&
         card.CanBeSelected() && !card.IsAnimating() && (card.IsTutorialCompleted || !card.IsStillInTutorial || card.IsTutorialCard);
}

bool AutoPlayerHand::Ready(engine::World& world) {
  auto* hand = world.FindObjectOfType<UnitCardsManager>();
  auto* drag = world.FindObjectOfType<UnitDragController>();
  return hand && drag && drag->IsActive() && !drag->IsDraggingUnit() && !hand->IsDragging() && drag->Graph();
}

std::vector<AutoPlayerHand::Tile> AutoPlayerHand::FreeTiles(engine::World& world) {
  std::vector<Tile> free;
  auto* drag = world.FindObjectOfType<UnitDragController>();
  engine::Camera* camera = engine::Camera::main(world);
  if (!drag || !drag->Graph() || !camera) return free;
  for (auto& handle : drag->Graph()->AvailablePlayerStructureHexNodesList())
    if (HexNodeBehaviour* node = handle.Get(); node && node->UnitsOnHex.empty())
      if (auto finger = FingerOver(world, *node)) {
        engine::Vector3 at = DrawnAt(*camera, *node);
        free.push_back({{at.x, at.y}, *finger});
      }
  return free;
}

std::optional<AutoPlayerHand::Move> AutoPlayerHand::Choose(engine::World& world) {
  if (!Ready(world)) return std::nullopt;
  std::vector<UnitCard*> ready;
  for (auto& handle : world.FindObjectOfType<UnitCardsManager>()->UnitCards())
    if (UnitCard* card = handle.Get(); card && MayPlay(*card)) ready.push_back(card);
  if (ready.empty()) return std::nullopt;
  std::vector<Tile> free = FreeTiles(world);
  if (free.empty()) return std::nullopt;
  // Nothing is drawn until both lists are known to be non-empty, so a refused choice uses up no
  // random numbers. Card first, tile second: swapping the draws would change how a run replays.
  engine::Random& random = world.random();
  UnitCard& card = *ready[random.Range(0, static_cast<int>(ready.size()))];
  const Tile& tile = free[random.Range(0, static_cast<int>(free.size()))];
  return Move{AutoPlayerScreen::Centre(*card.Rect()), tile.finger};
}

std::optional<AutoPlayerHand::Move> AutoPlayerHand::ChooseNear(engine::World& world, engine::Vector2 point) {
  if (!Ready(world)) return std::nullopt;
  const auto& cards = world.FindObjectOfType<UnitCardsManager>()->UnitCards();
  // Only the front card counts; if it cannot be played yet, no other card stands in for it.
  UnitCard* card = cards.empty() ? nullptr : cards.front().Get();
  if (!card || !MayPlay(*card)) return std::nullopt;
  const Tile* nearest = nullptr;
  std::vector<Tile> free = FreeTiles(world);
  // Distance is measured to where the tile is drawn, not to where the finger lets go. On a tie the
  // earlier tile stays.
  for (const Tile& tile : free)
    if (!nearest || engine::Vector2::Distance(tile.screen, point) < engine::Vector2::Distance(nearest->screen, point))
      nearest = &tile;
  if (!nearest) return std::nullopt;
  return Move{AutoPlayerScreen::Centre(*card->Rect()), nearest->finger};
}

std::optional<engine::Vector2> AutoPlayerHand::FingerOver(engine::World& world, const HexNodeBehaviour& tile) {
  engine::Camera* camera = engine::Camera::main(world);
  auto* drag = world.FindObjectOfType<UnitDragController>();
  if (!camera || !drag) return std::nullopt;
  engine::Vector3 at = DrawnAt(*camera, tile);
  // The drag picks the tile a little above the finger, so the finger goes that much lower.
  const engine::Vector2 finger = drag->FingerFor({at.x, at.y});
  // The finger lies below the drawn tile, so the finger is checked against the bottom edge and the
  // tile against the top.
  if (at.z <= 0 || finger.x < 0 || finger.y < 0 || at.x >= camera->pixelWidth() || at.y >= camera->pixelHeight())
    return std::nullopt;
  if (drag->IsOverHandArea({at.x, at.y})) return std::nullopt;
  return finger;
}

}  // namespace Quorvane
