/*
 * Runs one hand card from press to refill or return. Press raises OnClick, the hand then calls
 * OnDrag while the pointer moves, and OnRelease ends the hold. A placed card raises AssignNewUnit
 * and pops up again through SpawnAsync; one that was not placed goes back by FlyHome or
 * ReturnHome. The flag _isClicked ties these steps together, while _canBeSelected blocks a new
 * press until the card is ready.
 */
#include "Gameplay/UI/DragPanel/UnitCard.h"

#include <charconv>
#include <string>

#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "TutorialSystem/GameplayTutorialPanel.h"
#include "engine/async/waits.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_tweens.h"
#include "engine/ui/text.h"

namespace Quorvane {

std::string UnitCard::CostText(float cost) {
  // Shortest form that reads back the same: 3, 2.5.
  char buffer[32];
  // to_chars writes no terminator, so the string is built from the returned end pointer.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, cost).ptr;
  return std::string(buffer, end);
}

engine::RectTransform* UnitCard::Rect() const { return GetComponent<engine::RectTransform>(); }

// Both targets are checked because scale tweens run on the transform and position tweens on the
// rectangle.
bool UnitCard::IsAnimating() const {
  auto& tweens = engine::TweenManager::Of(const_cast<engine::World&>(world()));
  return tweens.IsTweening(&transform()) || tweens.IsTweening(Rect());
}

// The position found here becomes HomePosition, so the card must already be laid out when it
// wakes.
void UnitCard::Awake() {
  if (!_canvasCmp) _canvasCmp = GetComponent<engine::Canvas>();
  SetSortingOrder(RestingSortingOrder);
  if (engine::RectTransform* rect = Rect()) {
    _xPosition = rect->anchoredPosition().x;
    _yPosition = rect->anchoredPosition().y;
  }
}

// Sets the unit the card displays and charges for; SetUnitAssetReference sets the one Press hands
// out, so callers set both. The card starts masked until the hand's Update finds it affordable.
void UnitCard::InitCard(IMapUnit& unit) {
  _mapUnit = unit;
  if (_costAmount) _costAmount->setText(CostText(unit.Cost()));
  if (_cardFrameImage) _cardFrameImage->setSprite(unit.CardFrame());
  if (_thumbnailImage) _thumbnailImage->setSprite(unit.Thumbnail());
  ShowMask();
}

void UnitCard::Clear() {
  _mapUnit.Reset();
  _currentUnit.Reset();
  _canBeSelected = false;
  if (_costAmount) _costAmount->setText("");
  if (_thumbnailImage) _thumbnailImage->setSprite({});
  ShowMask();
}

void UnitCard::SetUnitAssetReference(IMapUnit& currentUnit) {
  _currentUnit = currentUnit;
  _canBeSelected = true;
}

void UnitCard::ShowMask() {
  engine::Object* mask = _grayscaleMask.Get();
  // The hand calls this or HideMask each frame, so the sprites are swapped only when the state
  // changes.
  if (!mask || mask->activeSelf()) return;
  mask->SetActive(true);
  if (_resourceIcon) _resourceIcon->setSprite(_grayedOutResourceIcon);
  if (_cardFrameImage) _cardFrameImage->setSprite(_grayedOutFrame);
}

void UnitCard::HideMask() {
  engine::Object* mask = _grayscaleMask.Get();
  if (!mask || !mask->activeSelf()) return;
  mask->SetActive(false);
  if (_resourceIcon) _resourceIcon->setSprite(_normalResourceIcon);
  if (_cardFrameImage && _mapUnit) _cardFrameImage->setSprite(_mapUnit->CardFrame());
}

void UnitCard::OnPointerDown(engine::PointerEventData&) { Press(); }

void UnitCard::Press() {
  if (IsLockedByTutorial()) return;
  if (!DoesHaveEnoughResource || !_canBeSelected) return;
  IMapUnit* unit = _currentUnit.Get();
  // Checked apart from _canBeSelected, which SpawnAsync turns on a frame after a release even if
  // the card was cleared meanwhile.
  if (!unit) return;
  // Set before OnClick, because the hand may answer by calling OnRelease(false) at once when
  // another card is held, and OnRelease ignores a card that is not clicked.
  _isClicked = true;
  // A card can be pressed while it is still popping up, and a running tween would overwrite the
  // pressed scale.
  KillTweens();
  _localScale = {PressedScale, PressedScale, PressedScale};
  transform().setLocalScale(_localScale);
  OnClick.Invoke(*this, *unit);
  if (!IsTutorialCompleted)
    if (auto* hint = world().FindObjectOfType<GameplayTutorialPanel>(true)) hint->StopHandAnimation();
}

void UnitCard::OnDrag() {
  if (!_isClicked) return;
  SetSortingOrder(DraggedSortingOrder);
  // Two units of scale per second, so growing from 0.65 to 0.75 takes 0.05 seconds of moving
  // frames.
  float grow = 2 * world().time().deltaTime();
  _localScale = _localScale + engine::Vector3{grow, grow, grow};
  if (_localScale.x >= DraggedScale) _localScale = {DraggedScale, DraggedScale, DraggedScale};
  transform().setLocalScale(_localScale);
}

void UnitCard::OnRelease(bool isUnitCreated) {
  if (!_isClicked) return;
  _isClicked = false;
  SetSortingOrder(RestingSortingOrder);
  // Stays off until a new unit is set or one of the return or spawn paths turns it on again.
  _canBeSelected = false;
  _localScale = {1, 1, 1};
  auto* drag = IsTutorialCompleted ? nullptr : world().FindObjectOfType<UnitDragController>(true);
  if (isUnitCreated) {
    if (drag) drag->CouldPassTutorial = true;
    // Raised before the spawn so that the card pops up with its new unit.
    AssignNewUnit.Invoke(*this);
    SpawnAsync().Forget();
    return;
  }
  // The hint returns only while no unit has been placed yet.
  if (drag && !drag->CouldPassTutorial) RestartAnimAsync().Forget();
  // A card hidden over the map has nowhere to fly from.
  if (gameObject().activeSelf())
    FlyHome();
  else
    ReturnHome();
}

void UnitCard::SetSortingOrder(int order) {
  _sortingOrder = order;
  engine::Canvas* canvas = _canvasCmp.Get();
  if (!canvas) return;
  // Only the held card draws on its own: resting cards stay in the hand's canvas, under its overlays.
  canvas->overrideSorting = order != RestingSortingOrder;
  canvas->setSortingOrder(order);
}

void UnitCard::KillTweens() {
  auto& tweens = engine::TweenManager::Of(world());
  tweens.KillTweensOf(&transform());
  if (engine::RectTransform* rect = Rect()) tweens.KillTweensOf(rect);
}

void UnitCard::FlyHome() {
  auto& tweens = engine::TweenManager::Of(world());
  // SetUpdate(true) keeps the flight on unscaled time, matching the unscaled delay in
  // SetSelectableAsync.
  tweens.Scale(transform(), 1, kReturnTime).SetEase(engine::Ease::Linear).SetUpdate(true).SetLink(gameObject());
  if (engine::RectTransform* rect = Rect())
    engine::RectTweens::AnchorPos(*rect, HomePosition(), kReturnTime).SetEase(engine::Ease::Linear).SetUpdate(true);
  SetSelectableAsync().Forget();
}

engine::Task<> UnitCard::SetSelectableAsync() {
  co_await engine::Delay(kReturnTime, engine::DelayType::Unscaled);
  _canBeSelected = true;
}

engine::Task<> UnitCard::SpawnAsync() {
  co_await engine::NextFrame();
  transform().setLocalScale({0, 0, 0});
  KillTweens();
  auto& tweens = engine::TweenManager::Of(world());
  tweens.Scale(transform(), kSpawnPeakScale, kSpawnGrowTime)
      .SetEase(engine::Ease::InQuad)
      .SetLink(gameObject())
      .OnComplete([this, &tweens] {
        // The captured reference is bound to the manager itself, not to a local of this coroutine,
        // so it remains usable after the coroutine has ended.
        tweens.Scale(transform(), 1, kSpawnSettleTime).SetEase(engine::Ease::OutQuad).SetLink(gameObject());
      });
  // The card jumps home while its scale is still zero, so the move is not seen.
  if (engine::RectTransform* rect = Rect()) rect->setAnchoredPosition(HomePosition());
  gameObject().SetActive(true);
  _canBeSelected = true;
}

engine::Task<> UnitCard::RestartAnimAsync() {
  co_await engine::Delay(kTutorialRestartDelay, engine::DelayType::Unscaled);
  if (auto* hint = world().FindObjectOfType<GameplayTutorialPanel>(true)) hint->RestartHandAnimation();
}

// Puts the card back at once, without tweens, and shows it again.
void UnitCard::ReturnHome() {
  gameObject().SetActive(true);
  transform().setLocalScale({1, 1, 1});
  if (engine::RectTransform* rect = Rect()) rect->setAnchoredPosition(HomePosition());
  _canBeSelected = true;
}

}  // namespace Quorvane
