/*
 * Carries one drag from card press to release. WarmUpUnit takes a pooled unit and stores it with
 * its card. Update then chooses which of the two is shown, and records the tile and whether a drop
 * is allowed. TryCreateUnit reads that record at release and either places the unit or gives it
 * back. Update does nothing until the map-baked and game-started messages have both arrived, and
 * the graph checked at release comes from the map-created message.
 */
#include "Gameplay/InputModule/UnitDragController.h"

#include <algorithm>
#include <cmath>

#include "Core/GameData.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Core/VibrationManager.h"
#include "Core/AudioManager.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "Gameplay/InputModule/CameraDragController.h"
#include "TutorialSystem/GameplayTutorialPanel.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/input/input.h"
#include "engine/messaging/broker.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

void UnitDragController::Construct(const engine::Resolver& resolver) {
  _unitCreateEventPublisher = resolver.TryResolve<engine::Broker<Events::UnitCreateEvent>>();
  _fxPool = resolver.TryResolve<FxPool>();
  _playerUnitsParent = resolver.TryResolve<PlayerUnitsParent>();
  _localDB = resolver.TryResolve<LocalDB>();
  // Drops the subscriptions of an earlier call, so that constructing again does not register the
  // same handlers twice.
  _subscription.Dispose();
  if (auto* b = resolver.TryResolve<engine::Broker<MapBakeCompleteEvent>>())
    _subscription.Add(b->Subscribe([this](const MapBakeCompleteEvent&) { _isBakeCompleted = true; }));
  if (auto* b = resolver.TryResolve<engine::Broker<MapCreateEvent>>())
    _subscription.Add(b->Subscribe([this](const MapCreateEvent& e) { _hexGraph = e.Graph; }));
  if (auto* b = resolver.TryResolve<engine::Broker<GameStartEvent>>())
    _subscription.Add(b->Subscribe([this](const GameStartEvent&) { _isGameStarted = true; }));
}

void UnitDragController::Awake() { _mainCamera = engine::Camera::main(world()); }

// The handlers capture this, so they must be gone before the component is.
void UnitDragController::OnDestroy() { _subscription.Dispose(); }

bool UnitDragController::IsTutorialCompleted() const {
  const GameData* data = _localDB ? _localDB->GameData() : nullptr;
  // Missing save data counts as a finished tutorial, so a placement then skips EndTutorial.
  return !data || data->IsGameplayTutorialCompleted;
}

engine::Vector2 UnitDragController::PointerPosition() const {
  auto& input = const_cast<engine::World&>(world()).Service<engine::Input>();
  if (input.touchCount() > 0) return input.GetTouch(0).position;
  return input.mousePosition();
}

const engine::Camera* UnitDragController::CanvasCamera() const {
  engine::Canvas* canvas = _gameplayCanvas.Get();
  // Null stands for "no camera" in the rect helpers: an overlay canvas is laid out directly in
  // screen space.
  if (!canvas || canvas->renderMode == engine::Canvas::RenderMode::ScreenSpaceOverlay) return nullptr;
  return canvas->worldCamera.Get();
}

// Returns false, without a usable point, when the card or its parent is gone or the pointer cannot
// be projected onto the parent's plane.
bool UnitDragController::PointerAsCardPosition(engine::Vector2& at) const {
  engine::RectTransform* parent = _cardParent.Get();
  engine::RectTransform* card = _cardRect.Get();
  if (!parent || !card) return false;
  auto& input = const_cast<engine::World&>(world()).Service<engine::Input>();
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, input.mousePosition(), CanvasCamera(),
                                                                        at))
    return false;
  // The local point is measured from the parent's pivot, a card's position from its anchor.
  const engine::Rect r = parent->rect();
  // Moves the origin from pivot to anchor. With a parent 800 wide and a centred pivot, xMin is
  // -400; for a card anchored at 0, local x -100 becomes 300, and for one anchored at 0.5 it stays
  // -100.
  at.x -= r.xMin() + card->anchorMin().x * r.width;
  at.y -= r.yMin() + card->anchorMin().y * r.height;
  return true;
}

float UnitDragController::PickOffsetPixels() const {
  engine::Canvas* canvas = _gameplayCanvas.Get();
  // Canvas units times the scale factor give pixels: at a factor of 2 the offset of 100 becomes
  // 200 pixels. Without a canvas the factor is 1.
  return PickYOffset * (canvas ? canvas->scaleFactor() : 1.0f);
}

// Inverse of the offset added in PickPoint, but without its clamp. At a scale factor of 2, a pick
// at y 900 needs the finger at y 700.
engine::Vector2 UnitDragController::FingerFor(engine::Vector2 pick) const { return {pick.x, pick.y - PickOffsetPixels()}; }

bool UnitDragController::IsOverHandArea(engine::Vector2 screen) const {
  engine::RectTransform* panel = _cardDragPanel.Get();
  return panel && engine::RectTransformUtility::RectangleContainsScreenPoint(*panel, screen, CanvasCamera());
}

engine::Vector2 UnitDragController::PickPoint() const {
  engine::Vector2 screen = PointerPosition();
  screen.y += PickOffsetPixels();
  if (engine::Camera* camera = _mainCamera ? _mainCamera.Get() : engine::Camera::main(const_cast<engine::World&>(world()))) {
    // The raised point could leave the top of the screen, so it is held to the last pixel: on a
    // 1080-wide view x stays within 0..1079. Without a camera the point is returned unclamped.
    screen.x = std::clamp(screen.x, 0.0f, static_cast<float>(camera->pixelWidth() - 1));
    screen.y = std::clamp(screen.y, 0.0f, static_cast<float>(camera->pixelHeight() - 1));
  }
  return screen;
}

// Walking units and buildings stand at different heights. With no current unit the building height
// is used.
float UnitDragController::UnitHeight() const {
  IMapUnit* unit = _currentUnit.Get();
  return unit && dynamic_cast<BattleUnit*>(unit) ? HexGraph::GlobalCharacterYPosition
                                                  : HexGraph::GlobalBaseStructureYPosition;
}

// Starts a drag and resets what the previous one recorded. If no pool exists for the unit's kind
// and id, _currentUnit becomes null: the card can still be dragged, but TryCreateUnit will return
// false.
void UnitDragController::WarmUpUnit(UnitCard& unitCard, IMapUnit& unit) {
  _clickedUnitCard = unitCard;
  _cardRect = unitCard.Rect();
  _isDraggingUnit = true;
  _canPlaceUnit = false;
  _lastSelectedHexNodeBehaviour = nullptr;
  engine::Transform* parent = unitCard.transform().parent();
  _cardParent = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  engine::Vector2 local;
  // Keeps the card from jumping sideways to the finger. A card at x 120 grabbed at x 100 stores
  // 20, so a pointer at 150 later puts the card at 170.
  if (_cardRect && PointerAsCardPosition(local)) _xGrabOffset = _cardRect->anchoredPosition().x - local.x;

  // Level 0 is the fallback when there is no save data or the unit's id is not listed in it.
  int level = 0;
  if (const GameData* data = _localDB ? _localDB->GameData() : nullptr) {
    auto it = std::find_if(data->Units.begin(), data->Units.end(), [&](const auto& u) { return u.Id == unit.Id(); });
    if (it != data->Units.end()) level = it->Level;
  }
  engine::Transform* unitsParent = _playerUnitsParent ? &_playerUnitsParent->transform() : &transform();
  IMapUnit* taken = nullptr;
  if (dynamic_cast<BattleUnit*>(&unit)) {
    if (BattleUnitPool* pool = UnitPools::FindBattleUnitPool(true, unit.Id()))
      taken = pool->GetBattleUnit(*unitsParent, engine::Vector3::Zero(), engine::Quaternion::Identity(), level);
  } else if (dynamic_cast<StructureUnit*>(&unit)) {
    if (StructureUnitPool* pool = UnitPools::FindStructureUnitPool(true, unit.Id()))
      taken = pool->GetStructureUnit(*unitsParent, engine::Vector3::Zero(), engine::Quaternion::Identity(), level);
  }
  _currentUnit = taken;
  if (!taken) return;
  taken->SetTeam(true);
  // Hidden until Update finds the pick point outside the hand area.
  taken->gameObject().SetActive(false);
}

void UnitDragController::Update() {
  if (!IsActive()) return;
  auto& input = world().Service<engine::Input>();
  // A second finger ends the drag for good, since only WarmUpUnit sets the flag again. The unit
  // stays in _currentUnit, and the cleared _canPlaceUnit makes TryCreateUnit send it back to its
  // pool.
  if (input.touchCount() > 1) {
    _isDraggingUnit = false;
    _canPlaceUnit = false;
    return;
  }
  UnitCard* card = _clickedUnitCard.Get();
  if (!_isDraggingUnit || !card) return;
  engine::Object& cardObject = card->gameObject();
  engine::Vector2 local;
  // Only a visible card follows the pointer. Horizontally it keeps the grab offset, vertically it
  // sits DragYOffset above: a pointer at y 40 puts it at 75.
  if (cardObject.activeSelf() && _cardRect && PointerAsCardPosition(local))
    _cardRect->setAnchoredPosition({local.x + _xGrabOffset, local.y + DragYOffset});

  IMapUnit* unit = _currentUnit.Get();
  // The hand holds the card while the spot the unit would show at is over it; so every tile above
  // the hand can be reached, whatever the screen.
  if (IsOverHandArea(PickPoint())) {
    cardObject.SetActive(true);
    if (unit) unit->gameObject().SetActive(false);
    // A release over the hand must be refused even if the drag crossed a valid tile before.
    _canPlaceUnit = false;
    return;
  }
  cardObject.SetActive(false);
  if (!unit) return;
  unit->gameObject().SetActive(true);
  HexNodeBehaviour* node = nullptr;
  engine::Vector3 point;
  if (TryGetHexNode(node)) {
    _lastSelectedHexNodeBehaviour = node;
    // Snaps to the tile's own centre coordinates instead of the ray's hit point, so the unit does
    // not slide about within a tile.
    unit->SetActivatedPosition({node->Coords.WorldX, UnitHeight(), node->Coords.WorldZ});
  } else if (TryGetClickWorldXZ(point)) {
    unit->SetGhostPosition(point);
  }
}

// Casts a ray through the raised pick point. On failure _canPlaceUnit keeps its old value; Update
// relies on TryGetClickWorldXZ, called next, to clear it.
bool UnitDragController::TryGetHexNode(HexNodeBehaviour*& node) {
  node = nullptr;
  engine::Camera* camera = _mainCamera ? _mainCamera.Get() : engine::Camera::main(world());
  if (!camera) return false;
  const engine::Vector2 screen = PickPoint();
  engine::RaycastHit hit;
  engine::Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
  // The mask leaves out _unitLayer, so a unit standing in the way, the dragged one included, does
  // not take the hit meant for the tile.
  if (!world().Service<engine::Physics>().Raycast(ray, hit, 1000, ~_unitLayer)) return false;
  if (!hit.collider || !hit.collider->gameObject().CompareTag(Constants::TagHexPlatform)) return false;
  node = hit.collider->gameObject().GetComponent<HexNodeBehaviour>();
  if (!node) return false;
  // One enemy unit on the tile blocks the drop; the player's own units do not, and neither do
  // handles that have gone null.
  _canPlaceUnit = std::none_of(node->UnitsOnHex.begin(), node->UnitsOnHex.end(),
                               [](const engine::Handle<IMapUnit>& u) { return u && !u->IsPlayer(); });
  return true;
}

bool UnitDragController::TryGetClickWorldXZ(engine::Vector3& worldXZ) {
  // Off the tiles nothing may be placed. This is cleared before the early returns, so it holds
  // even when no point is found.
  _canPlaceUnit = false;
  worldXZ = engine::Vector3::Zero();
  engine::Camera* camera = _mainCamera ? _mainCamera.Get() : engine::Camera::main(world());
  if (!camera) return false;
  engine::Vector2 screen = PointerPosition();
  engine::Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
  float height = UnitHeight();
  // A ray almost parallel to the plane has no usable crossing, and the division below would blow
  // up.
  if (std::abs(ray.direction.y) < 1e-6f) return false;
  // Distance along the ray to the plane y = height. From y 10 with direction y -0.5 down to height
  // 1 it is (1 - 10) / -0.5 = 18. Zero or less means the plane is not in front of the ray.
  float distance = (height - ray.origin.y) / ray.direction.y;
  if (distance <= 0) return false;
  worldXZ = ray.GetPoint(distance);
  worldXZ.y = height;
  return true;
}

// Ends the drag whatever the outcome. In each path _currentUnit is cleared, so a placed unit
// cannot be returned to its pool by a later call.
bool UnitDragController::TryCreateUnit() {
  _isDraggingUnit = false;
  IMapUnit* unit = _currentUnit.Get();
  HexNodeBehaviour* tile = _lastSelectedHexNodeBehaviour.Get();
  HexGraph* graph = _hexGraph.Get();
  // The last tile is remembered even after the pointer leaves it, so _canPlaceUnit has to be
  // tested too. The graph's list of available tiles applies to walking units as well as buildings.
  bool allowed = _canPlaceUnit && unit && tile && graph && graph->AvailableStructureHexNodes(true).Contains(*tile);
  if (allowed) {
    if (auto* structure = dynamic_cast<StructureUnit*>(unit)) {
      // A building can still refuse here; control then falls through to the return to the pool
      // below.
      if (structure->TryPlaceUnit()) {
        if (VibrationManager::Instance) VibrationManager::Instance->VibrateOnPlacement();
        if (_fxPool) {
          engine::Vector3 at = structure->transform().position();
          // Lowers the effect below the building's origin: a building at y 2 gets it at y 0.5.
          at.y -= 1.5f;
          _fxPool->Spawn("FX_StructureCreated", at, engine::Quaternion::Identity());
        }
        if (_unitCreateEventPublisher) _unitCreateEventPublisher->Publish(Events::UnitCreateEvent{UnitHandle(unit)});
        _currentUnit = nullptr;
        if (!IsTutorialCompleted()) EndTutorial();
        return true;
      }
    } else if (auto* walker = dynamic_cast<BattleUnit*>(unit)) {
      // Placement runs on as its own task. Its result is not awaited, so the drop counts as
      // successful at once.
      walker->PlaceUnit(true).Forget();
      if (AudioManager::Instance && walker->SpawnSound) AudioManager::Instance->PlayOneShot(walker->SpawnSound, 0.25f);
      if (VibrationManager::Instance) VibrationManager::Instance->VibrateOnPlacement();
      _currentUnit = nullptr;
      return true;
    }
  }
  // Back to its pool, bars and all: a destroyed copy would leave its bars behind in their canvases.
  if (unit) ReturnToPool(*unit);
  _currentUnit = nullptr;
  return false;
}

// Destroys the unit only when no matching pool is found, or when it is neither a walking unit nor
// a building.
void UnitDragController::ReturnToPool(IMapUnit& unit) {
  if (auto* walker = dynamic_cast<BattleUnit*>(&unit)) {
    if (BattleUnitPool* pool = UnitPools::FindBattleUnitPool(true, unit.Id())) return pool->ReturnBattleUnit(*walker);
  } else if (auto* structure = dynamic_cast<StructureUnit*>(&unit)) {
    if (StructureUnitPool* pool = UnitPools::FindStructureUnitPool(true, unit.Id()))
      return pool->ReturnStructureUnit(*structure);
  }
  world().Destroy(unit.gameObject());
}

// Lifts the tutorial's restrictions: normal speed, no hint panel, a draggable camera and freed
// cards. It is reached only after a building is placed while the tutorial is unfinished.
void UnitDragController::EndTutorial() {
  world().time().setTimeScale(1);
  if (auto* hint = world().FindObjectOfType<GameplayTutorialPanel>(true)) {
    hint->Stop();
    hint->gameObject().SetActive(false);
  }
  if (auto* camera = world().FindObjectOfType<CameraDragController>(true)) camera->CanDrag = true;
  if (UnitCardsManager* hand = _unitCardsManager.Get())
    for (auto& card : hand->UnitCards())
      if (card) card->IsStillInTutorial = false;
}

}  // namespace Quorvane
