#pragma once
#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/math/vector.h"
#include "engine/messaging/subscription.h"
#include "engine/physics/layers.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class Transform;
template <class T>
class Broker;
}  // namespace engine

namespace Quorvane {

class FxPool;
class HexGraph;
class HexNodeBehaviour;

class LocalDB;
class PlayerUnitsParent;
class UnitCard;
class UnitCardsManager;
namespace Events {
struct UnitCreateEvent;
}

// Turns a held hand card into a unit on the map: takes a unit of the card's kind from the player's
// pool at the press, shows it on the tile under the finger once the finger leaves the hand area,
// and on release places it on a tile where the player may build, or throws it away.
class UnitDragController : public engine::Component, public engine::Injectable {
 public:
  // Canvas units the held card sits above the finger.
  static constexpr float DragYOffset = 35;
  // Canvas units the tile-picking point sits above the finger, so the unit shows above it; the
  // same distance on every screen.
  static constexpr float PickYOffset = 100;

  // Set by a card once a unit was placed during the first match.
  bool CouldPassTutorial = false;

  // Designer wiring.
  engine::Handle<engine::Canvas> _gameplayCanvas;
  engine::Handle<engine::RectTransform> _cardDragPanel;
  engine::LayerMask _unitLayer;
  // Read for the tutorial's end: every card of the hand becomes pressable.
  engine::Handle<UnitCardsManager> _unitCardsManager;

  bool IsDraggingUnit() const { return _isDraggingUnit; }
  HexGraph* Graph() const { return _hexGraph.Get(); }
  IMapUnit* CurrentUnit() const { return _currentUnit.Get(); }
  bool CanPlaceUnit() const { return _canPlaceUnit; }
  bool IsActive() const { return _isBakeCompleted && _isGameStarted; }

  // Where a finger goes so that the drag picks this screen point.
  engine::Vector2 FingerFor(engine::Vector2 pick) const;
  // Whether a screen point lies over the hand area, where a drop is refused.
  bool IsOverHandArea(engine::Vector2 screen) const;

  void WarmUpUnit(UnitCard& unitCard, IMapUnit& unit);
  // Whether the dragged unit was placed; an unplaced one goes back to its pool.
  bool TryCreateUnit();
  // The tile under the finger; also decides whether a drop there may be placed.
  bool TryGetHexNode(HexNodeBehaviour*& node);
  // The point under the finger on the dragged unit's ground plane.
  bool TryGetClickWorldXZ(engine::Vector3& worldXZ);

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  float UnitHeight() const;
  engine::Vector2 PointerPosition() const;
  const engine::Camera* CanvasCamera() const;
  // The pointer in the held card's anchored-position space.
  bool PointerAsCardPosition(engine::Vector2& at) const;
  float PickOffsetPixels() const;
  // The finger plus the pick offset, kept on the screen.
  engine::Vector2 PickPoint() const;
  bool IsTutorialCompleted() const;
  void EndTutorial();
  // Without its pool the unit still leaves the map.
  void ReturnToPool(IMapUnit& unit);

  engine::Broker<Events::UnitCreateEvent>* _unitCreateEventPublisher = nullptr;
  engine::Handle<FxPool> _fxPool;
  engine::Handle<PlayerUnitsParent> _playerUnitsParent;
  engine::Handle<LocalDB> _localDB;
  engine::Handle<engine::Camera> _mainCamera;
  engine::Handle<HexGraph> _hexGraph;
  engine::Handle<HexNodeBehaviour> _lastSelectedHexNodeBehaviour;
  engine::Handle<IMapUnit> _currentUnit;
  engine::Handle<UnitCard> _clickedUnitCard;
  engine::Handle<engine::RectTransform> _cardRect;
  engine::Handle<engine::RectTransform> _cardParent;
  float _xGrabOffset = 0;
  engine::DisposableBag _subscription;
  bool _isBakeCompleted = false;
  bool _isGameStarted = false;
  bool _canPlaceUnit = false;
  bool _isDraggingUnit = false;
};

}  // namespace Quorvane
