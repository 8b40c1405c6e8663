/*
 * Switches the tab bar to the tab that was pressed and tells the rest of the menu about it. The
 * Open methods share one path: MarkActive swaps the button sprites, Raise passes the tab to the
 * elevator, and Publish sends an empty event through the broker that Construct resolved. The base
 * upgrade and deck tabs also clear a notification and put away their tutorial hand and mask. Scene
 * references are handles checked on use, so a part that is gone skips its own step and the rest
 * still runs.
 */
#include "Menu/TabNavigatorPanel.h"

#include "Core/LocalDB.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/MenuEvents/BaseUpgradeTabOpenEvent.h"
#include "Menu/MenuEvents/DeckTabOpenEvent.h"
#include "Menu/MenuEvents/HomeTabOpenEvent.h"
#include "Menu/MenuEvents/LeaderboardTabOpenEvent.h"
#include "Menu/MenuEvents/ShopTabOpenEvent.h"
#include "Menu/TabElevator.h"
#include "TabNotificationSystem/TabNotificationManager.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {

// The event carries no data, so its type alone says which tab opened. A null broker makes this a
// no-op.
template <class E>
void Publish(engine::Broker<E>* broker) {
  if (broker) broker->Publish(E{});
}

}  // namespace

void TabNavigatorPanel::Construct(const engine::Resolver& resolver) {
  _baseUpgradeTabOpenEventPublisher = resolver.Resolve<engine::Broker<BaseUpgradeTabOpenEvent>>();
  _homeTabOpenEventPublisher = resolver.Resolve<engine::Broker<HomeTabOpenEvent>>();
  _shopTabOpenEventPublisher = resolver.Resolve<engine::Broker<ShopTabOpenEvent>>();
  _leaderboardTabOpenEventPublisher = resolver.Resolve<engine::Broker<LeaderboardTabOpenEvent>>();
  _deckTabOpenEventPublisher = resolver.Resolve<engine::Broker<DeckTabOpenEvent>>();
}

// Gives home the active look without going through OpenHomePanel, so nothing is raised or
// published at this point.
void TabNavigatorPanel::Awake() {
  _tabNotificationManager = world().FindObjectOfType<TabNotificationManager>(true);
  if (engine::Image* home = _homeButtonPanel.Get()) home->setSprite(_activeTabSprite);
}

// The pressed button is recognised by its address, not by what its handle points to. Callers must
// therefore pass the member field itself; a copy of the handle would match nothing and leave all
// the buttons inactive.
void TabNavigatorPanel::MarkActive(const Img& pressed) {
  for (const Img* panel : {&_baseUpgradeButtonPanel, &_homeButtonPanel, &_shopButtonPanel, &_leaderboardButtonPanel,
                           &_deckUpgradeButtonPanel})
    if (engine::Image* image = panel->Get()) image->setSprite(panel == &pressed ? _activeTabSprite : _inactiveTabSprite);
}

void TabNavigatorPanel::Raise(const Rect& tab) {
  if (TabElevator* elevator = _tabElevator.Get()) elevator->SetActiveTab(tab.Get());
}

// Reads the icon's own active flag, so a hidden parent does not change the answer. An empty handle
// counts as not shown.
bool TabNavigatorPanel::IsHandShown(const Rect& hand) {
  engine::RectTransform* icon = hand.Get();
  return icon && icon->gameObject().activeSelf();
}

void TabNavigatorPanel::HideHand(const Rect& hand, const engine::Handle<engine::Object>& mask) {
  if (engine::RectTransform* icon = hand.Get()) icon->gameObject().SetActive(false);
  if (engine::Object* m = mask.Get()) m->SetActive(false);
}

void TabNavigatorPanel::HideMasks() {
  for (const engine::Handle<engine::Object>* mask : {&DeckMask, &BaseMask})
    if (engine::Object* m = mask->Get()) m->SetActive(false);
}

void TabNavigatorPanel::OpenBaseUpgradePanel() {
  MarkActive(_baseUpgradeButtonPanel);
  if (auto* badges = _tabNotificationManager.Get()) badges->HideBasePanelNotifIfOn();
  Raise(_baseUpgradeTab);
  Publish(_baseUpgradeTabOpenEventPublisher);
  HideHand(_baseHandIcon, BaseMask);
}

void TabNavigatorPanel::OpenHomePanel() {
  MarkActive(_homeButtonPanel);
  Raise(_homeTab);
  Publish(_homeTabOpenEventPublisher);
}

void TabNavigatorPanel::OpenShopPanel() {
  MarkActive(_shopButtonPanel);
  Raise(_shopTab);
  Publish(_shopTabOpenEventPublisher);
}

void TabNavigatorPanel::OpenLeaderboardPanel() {
  MarkActive(_leaderboardButtonPanel);
  Raise(_leaderboardTab);
  Publish(_leaderboardTabOpenEventPublisher);
}

void TabNavigatorPanel::OpenDeckPanel() {
  MarkActive(_deckUpgradeButtonPanel);
  if (auto* badges = _tabNotificationManager.Get()) badges->HideDeckPanelNotifIfOn();
  Raise(_deckUpgradeTab);
  Publish(_deckTabOpenEventPublisher);
  HideHand(_deckHandIcon, DeckMask);
  // Without a loaded save the tutorial mask is left alone. The flag is only read here, so the mask
  // comes back on each opening of the tab until the flag is set elsewhere. This mask belongs to
  // the deck menu and is separate from DeckMask, which HideHand has just switched off.
  const GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  if (data && !data->IsDeckCardUpgradeTutorialCompleted)
    if (DeckMenu* deck = world().FindObjectOfType<DeckMenu>(true))
      if (engine::Object* mask = deck->TutorialMask.Get()) mask->SetActive(true);
}

}  // namespace Quorvane
