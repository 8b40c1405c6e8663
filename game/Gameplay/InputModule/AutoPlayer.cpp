#include "Gameplay/InputModule/AutoPlayer.h"

#include <vector>

#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

void AutoPlayer::Update() {
  auto& input = world().Service<engine::Input>();
  if (_frame >= 0) {
    ++_frame;
    if (_frame <= DragFrames) {
      float t = static_cast<float>(_frame) / static_cast<float>(DragFrames);
      input.PointerMove(_from + (_to - _from) * t);
    } else {
      input.PointerUp(_to);
      _frame = -1;
      _wait = Interval;
    }
    return;
  }
  _wait -= world().time().deltaTime();
  if (_wait > 0) return;
  if (!Begin()) _wait = Interval;
}

bool AutoPlayer::Begin() {
  UnitCardsManager* hand = _unitCardsManager.Get();
  UnitDragController* drag = _unitDragController.Get();
  if (!hand || !drag || !drag->IsActive() || drag->IsDraggingUnit() || hand->IsDragging()) return false;
  std::vector<UnitCard*> ready;
  for (auto& handle : hand->UnitCards())
    if (UnitCard* card = handle.Get();
        card && card->gameObject().activeInHierarchy() && card->MapUnit() && card->DoesHaveEnoughResource &&
        card->CanBeSelected() && (card->IsTutorialCompleted || !card->IsStillInTutorial || card->IsTutorialCard))
      ready.push_back(card);
  if (ready.empty()) return false;
  engine::Vector2 target;
  if (!PickTile(target)) return false;
  UnitCard& card = *ready[world().random().Range(0, static_cast<int>(ready.size()))];
  engine::RectTransform* rect = card.Rect();
  if (!rect) return false;
  // Overlay canvases place their rectangles in screen pixels.
  auto corners = rect->GetWorldCorners();
  engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  _from = {centre.x, centre.y};
  _to = target;
  world().Service<engine::Input>().PointerDown(_from);
  _frame = 0;
  ++_dragsStarted;
  return true;
}

HexNodeBehaviour* AutoPlayer::PickTile(engine::Vector2& screen) {
  UnitDragController* drag = _unitDragController.Get();
  HexGraph* graph = drag ? drag->Graph() : nullptr;
  engine::Camera* camera = engine::Camera::main(world());
  if (!graph || !camera) return nullptr;
  std::vector<std::pair<HexNodeBehaviour*, engine::Vector2>> free;
  for (auto& handle : graph->AvailablePlayerStructureHexNodesList()) {
    HexNodeBehaviour* node = handle.Get();
    if (!node || !node->UnitsOnHex.empty()) continue;
    engine::Vector3 at = camera->WorldToScreenPoint(
        {node->Coords.WorldX, HexGraph::GlobalBaseStructureYPosition, node->Coords.WorldZ});
    // The drag picks the tile a little above the finger, so the finger goes that much lower.
    engine::Vector2 finger{at.x, at.y - UnitDragController::PickYOffset};
    if (at.z <= 0 || finger.x < 0 || finger.y < 0 || at.x >= camera->pixelWidth() || at.y >= camera->pixelHeight())
      continue;
    if (drag->_cardDragPanel &&
        engine::RectTransformUtility::RectangleContainsScreenPoint(*drag->_cardDragPanel, finger))
      continue;
    free.push_back({node, finger});
  }
  if (free.empty()) return nullptr;
  auto& pick = free[world().random().Range(0, static_cast<int>(free.size()))];
  screen = pick.second;
  return pick.first;
}

}  // namespace Quorvane
