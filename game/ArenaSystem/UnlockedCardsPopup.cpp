/*
 * Fills the popup with the cards of the save's current arena. Show opens it, ResetContext clears
 * the previous cards and connects the animator to the list, and CreateCards builds the new ones
 * and starts the animation. The arena index must already be moved on in the save, as
 * ShowArenaUnlock does.
 */
#include "ArenaSystem/UnlockedCardsPopup.h"

#include "ArenaSystem/ArenaManager.h"
#include "ArenaSystem/UnlockedCardAnimator.h"
#include "Core/LocalDB.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Menu/Common/SceneLookup.h"
#include "Menu/Deck/DeckCard.h"
#include "TabNotificationSystem/TabNotificationManager.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void UnlockedCardsPopup::Awake() {
  _arenaManager = SceneLookup::Find<ArenaManager>(*this);
  _tabNotificationManager = SceneLookup::Find<TabNotificationManager>(*this);
  _unlockedCardAnimator = GetComponent<UnlockedCardAnimator>();
  Cards.clear();
}

// A set FindUnit replaces the scene search completely, even when it returns null.
IMapUnit* UnlockedCardsPopup::Unit(const std::string& id) const {
  if (FindUnit) return FindUnit(id);
  for (IMapUnit* unit : SceneLookup::FindAll<IMapUnit>(*this))
    if (unit->Id() == id) return unit;
  return nullptr;
}

void UnlockedCardsPopup::Show() {
  PopupBehaviour::Show();
  ResetContext();
  CreateCards();
}

void UnlockedCardsPopup::ResetContext() {
  Cards.clear();
  if (engine::RectTransform* parent = _cardsParent.Get()) {
    const auto& children = parent->transform().children();
    // Goes backwards, so the indexes still to visit stay valid if destroying a child shortens the
    // list.
    for (size_t i = children.size(); i-- > 0;) world().Destroy(children[i]->gameObject());
  }
  if (auto* animator = _unlockedCardAnimator.Get()) {
    animator->ResetAnimation();
    // Cards is handed over while empty; the animator sees the cards that CreateCards adds.
    if (auto* parent = _cardsParent.Get()) animator->Init(*parent, Cards);
  }
}

void UnlockedCardsPopup::CreateCards() {
  // Comes before the checks, so the badge lights up even if no card can be made.
  if (auto* badges = _tabNotificationManager.Get()) badges->EnableNotifForDeck();
  ArenaManager* manager = _arenaManager.Get();
  const GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  engine::RectTransform* parent = _cardsParent.Get();
  if (!manager || !data || !parent) return;
  const size_t arena = static_cast<size_t>(data->CurrentArenaIndex);
  if (data->CurrentArenaIndex < 0 || arena >= manager->ArenaProps().size()) return;
  for (const std::string& id : manager->ArenaProps()[arena]->Rewards) {
    IMapUnit* unit = Unit(id);
    // A reward id without a matching unit is skipped and the other cards are still shown.
    if (!unit) continue;
    engine::Object& o = world().Instantiate(CardAssetRef, &parent->transform());
    auto* card = o.GetComponentInChildren<DeckCard>(true);
    if (!card) continue;
    Cards.emplace_back(card);
    // Puts the card in its starting look before the animation begins.
    if (auto* animator = _unlockedCardAnimator.Get()) animator->OnCardCreate(*card);
    card->Init(unit, 0, unit->MaxLevel(), false);
    card->UpdateUI();
  }
  if (auto* animator = _unlockedCardAnimator.Get()) animator->Co_RebuildAndAnimate();
}

}  // namespace Quorvane
