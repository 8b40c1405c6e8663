/*
 * Turns saved unit records into deck slots and collection cards, and exchanges a collection unit
 * for a deck unit. Init sorts the units into _activeUnits and _inactiveUnits, ShowCard puts them
 * on cards, and HandDeckOver passes the active ones to the deck manager. Construct has to run
 * before Awake, which subscribes to the resolved brokers and builds the cards while the tab is
 * hidden. Opening the tab marks arena rewards as unlocked in the records, then builds again. In
 * equip mode, started by OnEquip and ended by OnClick or CancelEquip, Swap changes lists, cards
 * and records in place.
 */
#include "Menu/Deck/DeckMenu.h"

#include "Core/LocalDB.h"
#include "Core/Utils/SavedLevel.h"
#include "Currency/CurrencyManager.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Menu/Common/RectTweens.h"
#include "Menu/Deck/CollectionRow.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/LockedCard.h"
#include "Menu/Deck/RectDropInBoom.h"
#include "Menu/Deck/UpgradeCardPopup.h"
#include "Menu/MenuEvents/BaseUpgradeTabOpenEvent.h"
#include "Menu/MenuEvents/DeckTabOpenEvent.h"
#include "Menu/MenuEvents/HomeTabOpenEvent.h"
#include "Menu/MenuEvents/LeaderboardTabOpenEvent.h"
#include "Menu/MenuEvents/ShopTabOpenEvent.h"
#include "TabNotificationSystem/TabNotificationManager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Quorvane {

namespace {

// Null for a dead handle as well as for an object that carries no map unit, so callers need only
// one test.
IMapUnit* UnitOf(const engine::Handle<engine::Object>& object) {
  engine::Object* o = object.Get();
  return o ? o->GetComponent<IMapUnit>() : nullptr;
}

void SetActive(const engine::Handle<engine::Object>& object, bool on) {
  if (engine::Object* o = object.Get()) o->SetActive(on);
}

// The event's content is dropped; only its arrival matters here. A null broker is skipped, and the
// bag owns the subscription until it is disposed.
template <class E, class F>
void Listen(engine::Broker<E>* broker, engine::DisposableBag& bag, F handler) {
  if (broker) bag.Add(broker->Subscribe([handler](const E&) { handler(); }));
}

// A dead handle becomes a null entry instead of being left out, so positions in the result match
// those in the input.
std::vector<engine::Object*> Objects(const std::vector<engine::Handle<engine::Object>>& handles) {
  std::vector<engine::Object*> out;
  for (const auto& h : handles) out.push_back(h.Get());
  return out;
}

}  // namespace

// Each of these is tested for null where it is used, so the tab still builds when one of them is
// absent.
void DeckMenu::Construct(const engine::Resolver& resolver) {
  _localDB = resolver.Resolve<LocalDB>();
  _playerDeckManager = resolver.Resolve<PlayerDeckManager>();
  _upgradeCardPopup = resolver.Resolve<UpgradeCardPopup>();
  _baseUpgradeTabOpenEventSubscriber = resolver.Resolve<engine::Broker<BaseUpgradeTabOpenEvent>>();
  _shopTabOpenEventSubscriber = resolver.Resolve<engine::Broker<ShopTabOpenEvent>>();
  _homeTabOpenEventSubscriber = resolver.Resolve<engine::Broker<HomeTabOpenEvent>>();
  _leaderboardTabOpenEventSubscriber = resolver.Resolve<engine::Broker<LeaderboardTabOpenEvent>>();
  _deckTabOpenEventSubscriber = resolver.Resolve<engine::Broker<DeckTabOpenEvent>>();
}

void DeckMenu::Awake() {
  // The arrow's rest position, taken before any bounce has moved it. StartBounce and StopBounce
  // both put the arrow back here.
  if (engine::RectTransform* arrow = _arrow.Get()) _startPos = arrow->anchoredPosition();
  // The callbacks hold a handle instead of this, so one that fires after the menu is gone finds
  // null and does nothing.
  engine::Handle<DeckMenu> self(this);
  if (UpgradeCardPopup* popup = _upgradeCardPopup.Get())
    _equipListener = popup->Equip.AddListener([self](DeckCard* card, IMapUnit* unit, int level, int max, bool inDeck) {
      if (DeckMenu* me = self.Get()) me->OnEquip(card, unit, level, max, inDeck);
    });
  auto hide = [self] {
    if (DeckMenu* me = self.Get()) me->OnHidingTab();
  };
  // Emptied before it is filled, so that running Awake again does not leave two handlers for one
  // event.
  _disposable.Dispose();
  Listen(_baseUpgradeTabOpenEventSubscriber, _disposable, hide);
  Listen(_shopTabOpenEventSubscriber, _disposable, hide);
  Listen(_homeTabOpenEventSubscriber, _disposable, hide);
  Listen(_leaderboardTabOpenEventSubscriber, _disposable, hide);
  Listen(_deckTabOpenEventSubscriber, _disposable, [self] {
    if (DeckMenu* me = self.Get()) me->OnDeckOpen();
  });
  // The tab starts hidden, yet Init still runs, so the deck manager has its deck before the player
  // first opens the tab.
  gameObject().SetActive(false);
  Init();
  _tabNotificationManager = world().FindObjectOfType<TabNotificationManager>(true);
  // Has to follow Init, because the rule reads the UpgradePrice that Init of the cards has found.
  ApplyBadgeRule();
}

void DeckMenu::ApplyBadgeRule() {
  TabNotificationManager* badges = _tabNotificationManager.Get();
  // Without a currency manager the player counts as having no coins, so only a price of 0 would be
  // affordable.
  int coins = CurrencyManager::Instance ? CurrencyManager::Instance->Coins : 0;
  auto affordable = [coins](const DeckCard* card) {
    // The -1 test is needed because -1 <= coins holds even with 0 coins, and a card without a next
    // level would raise the badge.
    return card && card->UpgradePrice != -1 && card->UpgradePrice <= coins;
  };
  // One affordable deck card is enough to raise the badge, so the collection is looked at only
  // when the deck has none.
  for (const auto& h : DeckCards)
    if (affordable(h.Get())) {
      if (badges) badges->EnableNotifForDeck();
      return;
    }
  for (const auto& h : UnusedCards) {
    DeckCard* card = h.Get();
    if (!affordable(card)) continue;
    engine::Object* unitObject = card->MapUnitReference.Get();
    engine::Log::Error("{0}{1}", unitObject ? unitObject->name() : std::string(), card->UpgradePrice);
    if (badges) badges->EnableNotifForDeck();
  }
}

// Undoes what Awake, ShowCard and StartBounce attached: the equip listener, the tab subscriptions,
// the looping arrow and the click handlers on the cards.
void DeckMenu::OnDestroy() {
  if (UpgradeCardPopup* popup = _upgradeCardPopup.Get()) popup->Equip.RemoveListener(_equipListener);
  _disposable.Dispose();
  _bounceSequence.Kill();
  for (const auto& row : CollectionRows)
    if (CollectionRow* r = row.Get())
      for (const auto& card : r->DeckCards)
        if (DeckCard* c = card.Get()) c->OnClick = nullptr;
  for (const auto& card : DeckCards)
    if (DeckCard* c = card.Get()) c->OnClick = nullptr;
}

void DeckMenu::OnHidingTab() { gameObject().SetActive(false); }

// Fills one card for either place. The unit's level must already be set, since it is read from the
// unit here and not from the save. With frameScale 0.9 a plain frame sprite of 200 by 260 pixels
// gives a card frame of 180 by 234.
void DeckMenu::ShowCard(DeckCard& card, IMapUnit& unit, float frameScale, bool isInDeck) {
  if (engine::Image* frame = card.Frame.Get()) {
    engine::Sprite sprite = unit.CardFrameInUI();
    frame->setSprite(sprite);
    // A sliced frame stretches to any size, so its pixel size says nothing about the card's.
    if (sprite && !sprite.sliced())
      if (auto* rect = frame->GetComponent<engine::RectTransform>()) rect->setSizeDelta(sprite.pixelSize * frameScale);
  }
  if (engine::Image* icon = card.Icon.Get()) icon->setSprite(unit.Thumbnail());
  if (engine::Image* bg = card.InnerBg.Get()) bg->setSprite(unit.InnerBgInUI());
  card.Init(&unit, unit.CurrentLevel(), unit.MaxLevel(), isInDeck);
  engine::Handle<DeckMenu> self(this);
  card.OnClick = [self](DeckCard& pressed, IMapUnit* u, bool inDeck) {
    if (DeckMenu* me = self.Get()) me->OnClick(&pressed, u, inDeck);
  };
}

// Full rebuild from the save. Collection rows are destroyed and created again, while the deck
// slots are fixed objects that are only refilled. Without save data both lists stay empty, the
// slots are hidden and an empty deck is handed over.
void DeckMenu::Init() {
  for (const auto& row : CollectionRows)
    if (CollectionRow* r = row.Get()) world().Destroy(r->gameObject());
  CollectionRows.clear();
  // These handles point at cards inside the rows just destroyed, so they have to go together with
  // CollectionRows.
  UnusedCards.clear();
  _activeUnits.clear();
  _inactiveUnits.clear();

  GameData* data = _localDB ? _localDB->GameData() : nullptr;
  if (data)
    for (SerializableGameUnits& record : data->Units) {
      IMapUnit* unit = nullptr;
      // The first catalogue unit with the record's id wins. A record whose id matches none is
      // skipped below and gets no card.
      for (const auto& object : AllUnits)
        if (IMapUnit* u = UnitOf(object); u && u->Id() == record.Id) {
          unit = u;
          break;
        }
      if (!unit) continue;
      // A record in use counts even when it is not marked as unlocked. Only one that is neither is
      // left out.
      if (!record.IsInUse && !record.Unlocked) continue;
      // Writes the saved level onto the catalogue unit itself. ShowCard and the popup later read
      // it back through CurrentLevel. The order of the records becomes the order of the slots.
      unit->SetCurrentLevel(SavedLevel::Clamp(record.Level, unit->MaxLevel(), record.Id));
      (record.IsInUse ? _activeUnits : _inactiveUnits).emplace_back(unit);
    }

  for (size_t i = 0; i < DeckCards.size(); ++i) {
    DeckCard* card = DeckCards[i].Get();
    if (!card) continue;
    // When more units are in use than there are slots, the surplus has no card but stays in
    // _activeUnits and is still handed over.
    IMapUnit* unit = i < _activeUnits.size() ? _activeUnits[i].Get() : nullptr;
    // A save with fewer cards in use than slots leaves the spare slots empty.
    card->gameObject().SetActive(unit != nullptr);
    if (unit) ShowCard(*card, *unit, 1.0f, true);
  }

  // Rows go directly under the menu when no separate parent is set.
  engine::Transform* parent = UnusedDeckCardParent ? &UnusedDeckCardParent->transform() : &transform();
  for (size_t k = 0; k < _inactiveUnits.size(); ++k) {
    // Slot 0 opens a new row. With four cards in a row, k = 5 gives slot 1 of the second row.
    size_t slot = k % CollectionRow::kCardsPerRow;
    if (slot == 0) {
      engine::Object& rowObject = world().Instantiate(CollectionRowRef, parent);
      CollectionRow* row = rowObject.GetComponent<CollectionRow>();
      // Stops the loop instead of going on, because the code below takes CollectionRows.back(),
      // which must not be called on an empty list. The units without a card stay in
      // _inactiveUnits.
      if (!row) {
        engine::Log::Error("[Deck] The collection row template has no CollectionRow");
        world().Destroy(rowObject);
        break;
      }
      // All cards of a new row start hidden and are shown one by one as they are filled. With five
      // units, the second row shows a single card.
      for (const auto& card : row->DeckCards)
        if (DeckCard* c = card.Get()) c->gameObject().SetActive(false);
      CollectionRows.emplace_back(row);
    }
    CollectionRow* row = CollectionRows.back().Get();
    // A row template with fewer cards than kCardsPerRow gives null here, and the unit for that
    // slot is passed over.
    DeckCard* card = slot < row->DeckCards.size() ? row->DeckCards[slot].Get() : nullptr;
    IMapUnit* unit = _inactiveUnits[k].Get();
    if (!card || !unit) continue;
    card->gameObject().SetActive(true);
    UnusedCards.emplace_back(card);
    ShowCard(*card, *unit, 0.9f, false);
  }
  // Comes last, when both lists are complete.
  HandDeckOver();
}

// Rebuilds the public object lists from the private unit handles, keeping a null entry for a unit
// that is gone. It must run after each change to _activeUnits, or the deck manager goes on with
// the former deck.
void DeckMenu::HandDeckOver() {
  ActiveUnits.clear();
  InactiveUnits.clear();
  for (const auto& u : _activeUnits) ActiveUnits.emplace_back(u ? &u->gameObject() : nullptr);
  for (const auto& u : _inactiveUnits) InactiveUnits.emplace_back(u ? &u->gameObject() : nullptr);
  if (_playerDeckManager) _playerDeckManager->SetDeck(Objects(ActiveUnits));
}

void DeckMenu::OnDeckOpen() {
  // Every holder is first shown and emptied, so the loop below starts from the same state however
  // often the tab is opened.
  for (size_t i = 0; i < ArenaCardHolders.size(); ++i) {
    SetActive(ArenaCardHolders[i], true);
    if (i < ArenaCardHolderParents.size()) SetActive(ArenaCardHolderParents[i], true);
    // Goes from the last child to the first, so that removing one cannot shift the index of those
    // still to come.
    if (engine::Object* holder = ArenaCardHolders[i].Get())
      for (int c = holder->transform().childCount() - 1; c >= 0; --c)
        world().Destroy(holder->transform().GetChild(c).gameObject());
  }
  GameData* data = _localDB ? _localDB->GameData() : nullptr;
  int arenas = data ? static_cast<int>(data->Arenas.size()) : 0;
  // The last arena has none after it whose unlocking could release rewards, so three arenas give a
  // = 0 and 1, and one arena gives no pass at all.
  for (int a = 0; a + 1 < arenas; ++a) {
    // The scene lists may be shorter than the saved arenas. A missing entry becomes null and its
    // part of the work is skipped.
    const std::vector<ObjectRef>* rewards = a < static_cast<int>(ArenaRewards.size()) ? &ArenaRewards[a] : nullptr;
    engine::Object* holder = a < static_cast<int>(ArenaCardHolders.size()) ? ArenaCardHolders[a].Get() : nullptr;
    // Sets Unlocked but not IsInUse, so a reward not yet in use appears in the collection and the
    // deck stays as it was. Repeating this at a later opening changes nothing.
    if (data->Arenas[a + 1].IsUnlocked) {
      if (holder) holder->SetActive(false);
      if (a < static_cast<int>(ArenaCardHolderParents.size())) SetActive(ArenaCardHolderParents[a], false);
      if (rewards)
        for (const auto& reward : *rewards)
          if (IMapUnit* unit = UnitOf(reward))
            for (auto& record : data->Units)
              if (record.Id == unit->Id()) record.Unlocked = true;
    } else if (rewards && holder) {
      // The arena is still locked, so its rewards are shown as locked cards inside the holder
      // emptied above.
      for (const auto& reward : *rewards) {
        IMapUnit* unit = UnitOf(reward);
        if (!unit) continue;
        engine::Object& cardObject = world().Instantiate(LockedCardRef, &holder->transform());
        if (LockedCard* card = cardObject.GetComponent<LockedCard>()) {
          card->Init(unit, 0, 0, false);
          card->UpdateUI();
        }
      }
    }
  }
  // Runs after the unlocking, because it reads the Unlocked flags; a reward gained since the last
  // opening thus gets its card now. The save at the end stores those flags.
  Init();
  gameObject().SetActive(true);
  if (_localDB) _localDB->SaveGameData();
}

// Has two meanings, chosen by _isEquipping. Outside equip mode a press opens the popup for the
// card; in equip mode it finishes the exchange.
void DeckMenu::OnClick(DeckCard* selectedDeckCard, IMapUnit* unit, bool isInDeck) {
  if (!_isEquipping) {
    // Kept past the popup: if the player then chooses to equip, this is the unit that Swap brings
    // into the deck.
    _selectedUnit = unit;
    if (UpgradeCardPopup* popup = _upgradeCardPopup.Get()) {
      popup->SetContext(selectedDeckCard, unit, isInDeck);
      popup->Show();
    }
    return;
  }
  // Only a deck card can be replaced. Pressing a collection card in equip mode swaps nothing, but
  // still ends the mode.
  if (isInDeck && unit && _selectedUnit) Swap(*_selectedUnit, *unit);
  _isEquipping = false;
  // After Swap, so that the deck manager receives the new line-up.
  HandDeckOver();
  SetActive(EquipPanel, false);
  UnlockScroll();
  // The pressed card receives itself as the argument, the others null, so StopShake can tell them
  // apart.
  for (const auto& h : DeckCards)
    if (DeckCard* card = h.Get()) card->StopShake(card == selectedDeckCard ? card : nullptr);
  if (selectedDeckCard)
    if (RectDropInBoom* drop = selectedDeckCard->RectDropInBoom.Get()) drop->Play();
}

// Exchanges the two units in four places that must agree: the private lists, the collection card,
// the deck card and the save records. The caller hands the deck over afterwards.
void DeckMenu::Swap(IMapUnit& equipped, IMapUnit& replaced) {
  // s is the id that enters the deck, u the id that leaves it. All the searches below compare ids,
  // not pointers.
  const std::string s = equipped.Id();
  const std::string u = replaced.Id();
  _unequippedUnit = &replaced;
  // Overwrites the entry in place, so the new unit takes over the old one's position in the deck.
  for (auto& h : _activeUnits)
    if (h && h->Id() == u) {
      h = &equipped;
      break;
    }
  // The break below leaves only the inner loop, so this flag keeps the remaining rows from being
  // searched.
  bool done = false;
  for (const auto& row : CollectionRows) {
    CollectionRow* r = row.Get();
    if (!r || done) continue;
    for (const auto& h : r->DeckCards)
      if (DeckCard* card = h.Get(); card && card->Unit && card->Unit->Id() == s) {
        card->Unit = &replaced;
        card->UpdateUI();
        done = true;
        break;
      }
  }
  for (const auto& h : DeckCards)
    if (DeckCard* card = h.Get(); card && card->Unit && card->Unit->Id() == u) {
      card->Unit = &equipped;
      card->UpdateUI();
      break;
    }
  for (auto& h : _inactiveUnits)
    if (h && h->Id() == s) {
      h = &replaced;
      break;
    }
  // Both flags change before the one save, so the stored deck keeps its size, and the next Init
  // sorts the two units the same way.
  if (GameData* data = _localDB ? _localDB->GameData() : nullptr) {
    for (auto& record : data->Units) {
      if (record.Id == s) record.IsInUse = true;
      if (record.Id == u) record.IsInUse = false;
    }
    _localDB->SaveGameData();
  }
}

// Runs when the popup's Equip fires. The unit to bring in is already in _selectedUnit from the
// press that opened the popup; the arguments only fill the preview card.
void DeckMenu::OnEquip(DeckCard* /*equippedDeckCard*/, IMapUnit* unit, int currentLevel, int maxLevel,
                       bool isInDeck) {
  LockScroll();
  _isEquipping = true;
  SetActive(EquipPanel, true);
  if (DeckCard* card = _equipCard.Get()) {
    card->Init(unit, currentLevel, maxLevel, isInDeck);
    card->UpdateUI();
  }
  for (const auto& h : DeckCards)
    if (DeckCard* card = h.Get()) card->StartShake();
  StartBounce();
}

// Leaves equip mode without a swap. Lists and records are untouched, so neither a handover nor a
// save is needed.
void DeckMenu::CancelEquip() {
  _isEquipping = false;
  SetActive(EquipPanel, false);
  UnlockScroll();
  for (const auto& h : DeckCards)
    if (DeckCard* card = h.Get()) card->StopShake(nullptr);
}

void DeckMenu::LockScroll() {
  engine::ScrollRect* scroll = scrollRect.Get();
  if (!scroll) return;
  scroll->setVerticalNormalizedPosition(1);
  scroll->horizontal = false;
  scroll->vertical = false;
  scroll->setEnabled(false);
}

// Horizontal scrolling stays off in both states. The arrow is stopped here too, even without a
// scroll rect, so both ways out of equip mode end the bounce.
void DeckMenu::UnlockScroll() {
  if (engine::ScrollRect* scroll = scrollRect.Get()) {
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->setEnabled(true);
  }
  StopBounce();
}

// The targets are absolute heights around the rest position: from y = 100 the arrow goes to 120,
// 88, 108 and back to 100, then waits 0.25 seconds. Ending where it began lets the loop repeat
// without a jump.
void DeckMenu::StartBounce() {
  _bounceSequence.Kill();
  engine::RectTransform* arrow = _arrow.Get();
  if (!arrow) return;
  arrow->setAnchoredPosition(_startPos);
  float y = _startPos.y;
  auto& tweens = engine::TweenManager::Of(world());
  _bounceSequence = tweens.NewSequence();
  _bounceSequence.Append(RectTweens::AnchorPosY(*arrow, y + 20, 0.24f).SetEase(engine::Ease::OutQuad));
  _bounceSequence.Append(RectTweens::AnchorPosY(*arrow, y - 12, 0.288f).SetEase(engine::Ease::InOutQuad));
  _bounceSequence.Append(RectTweens::AnchorPosY(*arrow, y + 8, 0.24f).SetEase(engine::Ease::InOutQuad));
  _bounceSequence.Append(RectTweens::AnchorPosY(*arrow, y, 0.24f).SetEase(engine::Ease::OutQuad));
  _bounceSequence.AppendInterval(0.25f);
  _bounceSequence.SetLoops(-1).SetLink(arrow->gameObject());
}

// Killing the sequence can leave the arrow in mid-swing, so it is put back by hand.
void DeckMenu::StopBounce() {
  _bounceSequence.Kill();
  if (engine::RectTransform* arrow = _arrow.Get()) arrow->setAnchoredPosition(_startPos);
}

}  // namespace Quorvane
