/*
 * Shows a unit's locked picture, placed and scaled by values the unit supplies; Update applies
 * them again on every call, so a change on the unit shows without another Init.
 */
#include "Menu/Deck/LockedCard.h"

#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void LockedCard::Update() {
  IMapUnit* unit = _unit.Get();
  engine::Image* icon = Icon.Get();
  if (!unit || !icon) return;
  if (auto* rect = icon->GetComponent<engine::RectTransform>())
    rect->setAnchoredPosition({unit->LockedXOffset(), unit->LockedYOffset()});
  icon->transform().setLocalScale(unit->LockedScale());
}

void LockedCard::Init(IMapUnit* unit, int /*currentLevel*/, int /*maxLevel*/, bool /*isInDeck*/) {
  _unit = unit;
  // Needs _unit set first, and places the picture without waiting for the next Update.
  Update();
  Unit = unit;
  if (engine::Image* icon = Icon.Get(); icon && unit) icon->setSprite(unit->LockedThumbnail());
}

void LockedCard::UpdateUI() {
  IMapUnit* unit = Unit.Get();
  if (engine::Image* icon = Icon.Get(); icon && unit) icon->setSprite(unit->LockedThumbnail());
}

}  // namespace Quorvane
