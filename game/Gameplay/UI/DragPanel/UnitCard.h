#pragma once
#include <string>

#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Canvas;
class Image;
class Object;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvane {

class UnitCard;

// One card of the hand: the unit it offers, its cost, the grey mask while the player cannot pay,
// and its press, growth while dragged, return and spawn animations.
class UnitCard : public engine::Component, public engine::IPointerDownHandler {
 public:
  static constexpr float PressedScale = 0.65f;
  static constexpr float DraggedScale = 0.75f;
  static constexpr int RestingSortingOrder = 10;
  static constexpr int DraggedSortingOrder = 11;
  // Unscaled seconds after a failed drop in the first match before the hint shows again.
  static constexpr float kTutorialRestartDelay = 0.05f;
  // Unscaled seconds a card not placed takes to fly home; it is pressable again after as long.
  static constexpr float kReturnTime = 0.05f;
  // A refilled card pops up past its size, then settles.
  static constexpr float kSpawnPeakScale = 1.15f;
  static constexpr float kSpawnGrowTime = 0.4f;
  static constexpr float kSpawnSettleTime = 0.2f;

  bool IsTutorialCard = false;
  bool IsStillInTutorial = false;
  // Updated every frame by the hand.
  bool DoesHaveEnoughResource = false;
  // Whether the first-match tutorial is over; set by the hand.
  bool IsTutorialCompleted = true;
  engine::UiEvent<UnitCard&, IMapUnit&> OnClick;
  engine::UiEvent<UnitCard&> AssignNewUnit;

  // Designer wiring; any may be left null.
  engine::Handle<engine::Text> _costAmount;
  engine::Handle<engine::Image> _thumbnailImage, _cardFrameImage, _resourceIcon;
  engine::Handle<engine::Object> _grayscaleMask;
  // The card's own canvas: while held it draws on its own, above the other cards.
  engine::Handle<engine::Canvas> _canvasCmp;
  engine::Sprite _normalResourceIcon, _grayedOutResourceIcon, _grayedOutFrame;

  IMapUnit* MapUnit() const { return _mapUnit.Get(); }
  IMapUnit* CurrentUnit() const { return _currentUnit.Get(); }
  bool CanBeSelected() const { return _canBeSelected; }
  bool IsClicked() const { return _isClicked; }
  int SortingOrder() const { return _sortingOrder; }
  engine::Vector2 HomePosition() const { return {_xPosition, _yPosition}; }
  engine::RectTransform* Rect() const;
  // Spawning or flying home.
  bool IsAnimating() const;

  // The cost as the card shows it.
  static std::string CostText(float cost);

  void InitCard(IMapUnit& unit);
  // No unit on the card: nothing shown, nothing to press.
  void Clear();
  // The first match lets only its tutorial card be pressed until a building is placed.
  bool IsLockedByTutorial() const { return !IsTutorialCompleted && IsStillInTutorial && !IsTutorialCard; }
  void SetUnitAssetReference(IMapUnit& currentUnit);
  void ShowMask();
  void HideMask();
  // One held frame in which the pointer moved: the card grows towards its dragged size.
  void OnDrag();
  void OnRelease(bool isUnitCreated);

  void OnPointerDown(engine::PointerEventData& e) override;
  // The press itself, also for the automated player.
  void Press();

  void Awake() override;

 private:
  void ReturnHome();
  void FlyHome();
  void KillTweens();
  void SetSortingOrder(int order);
  engine::Task<> SpawnAsync();
  engine::Task<> SetSelectableAsync();
  engine::Task<> RestartAnimAsync();

  engine::Handle<IMapUnit> _mapUnit, _currentUnit;
  float _xPosition = 0, _yPosition = 0;
  engine::Vector3 _localScale{1, 1, 1};
  bool _canBeSelected = false;
  bool _isClicked = false;
  int _sortingOrder = RestingSortingOrder;
};

}  // namespace Quorvane
