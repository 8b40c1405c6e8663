/*
 * Checks that pressing a tab shows the right panel, moves the tab buttons, clears badges and
 * publishes the tab's event. Make builds the bar together with real headquarters and deck panels,
 * then subscribes to the shop and deck events so tests can read them back in order. The tests
 * press through the navigator's Open methods and read the result from the panels, the elevator and
 * the save. Tab movement is animated, so height checks wait 0.3 s first.
 */
#include <gtest/gtest.h>

#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/Deck/UpgradeCardPopup.h"
#include "Menu/TabElevator.h"
#include "Menu/TabNavigatorPanel.h"
#include "Scenes/DeckTabBuilder.h"
#include "Scenes/MenuTabsBuilder.h"
#include "TabNotificationSystem/TabNotificationManager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "tests/game/Menu/common/MenuTestWorld.h"

namespace Quorvane {
namespace {

using testing::MenuTestWorld;

// The tab bar over the headquarters and deck tabs, as the menu builds them.
struct TabBarTest : ::testing::Test {
  MenuTestWorld m{{"A", "B"}, {"A", "B"}, 1};
  MenuTabsBuilder::TabBar bar;
  BaseMenu* base = nullptr;
  DeckMenu* deck = nullptr;
  std::vector<std::string> published;

  void Make() {
    m.Build([&] {
      engine::RectTransform& canvas = m.Ui("Canvas");
      // The panels go in an area of their own, while the bar and the popup sit directly on the
      // canvas.
      engine::RectTransform& area = m.Ui("Area", &canvas);
      bar = MenuTabsBuilder::BuildTabBar(canvas);
      BaseUnitProps props;
      props.BaseCoinGenCosts = props.BaseHealthCosts = props.BaseAttackCosts = {0, 5, 10, 20, 40};
      base = &MenuTabsBuilder::BuildBaseTab(area, props);
      UpgradeCardPopup& popup = DeckTabBuilder::BuildUpgradePopup(canvas);
      DeckTabBuilder::Data data;
      data.units = {&m.Walker("A", {0, 10}, 1).gameObject(), &m.Walker("B", {0, 10}, 1).gameObject()};
      data.deckSize = 2;
      deck = &DeckTabBuilder::Build(area, data);
      m.scope->RegisterInstance(popup);
      m.scope->RegisterInstance(*deck);
      m.scope->RegisterInstance(*base);
      m.scope->RegisterInstance(*bar.navigator);
    });
    // Returns a handler that ignores the event's content and records a name. It takes const auto&,
    // so one lambda serves both event types.
    auto track = [this](const char* name) { return [this, name](const auto&) { published.push_back(name); }; };
    subs.push_back(m.scope->Resolve<engine::Broker<ShopTabOpenEvent>>()->Subscribe(track("shop")));
    subs.push_back(m.scope->Resolve<engine::Broker<DeckTabOpenEvent>>()->Subscribe(track("deck")));
    m.h.Step(1);
  }
  // Holds the subscriptions for the whole test. As the last member it is destroyed first, before
  // the list its handlers write to and before the world with the brokers.
  std::vector<engine::Subscription> subs;
};

// These two tabs have no panel here, so opening one just closes whatever was open; the highlighted
// button shows that the press still counted.
TEST_F(TabBarTest, ShopAndLeaderboardHideEveryPanelAndShowNothing) {
  Make();
  bar.navigator->OpenDeckPanel();
  EXPECT_TRUE(deck->gameObject().activeSelf());
  bar.navigator->OpenShopPanel();
  EXPECT_FALSE(deck->gameObject().activeSelf());
  EXPECT_FALSE(base->gameObject().activeSelf());
  bar.navigator->OpenBaseUpgradePanel();
  EXPECT_TRUE(base->gameObject().activeSelf());
  bar.navigator->OpenLeaderboardPanel();
  EXPECT_FALSE(base->gameObject().activeSelf());
  EXPECT_EQ(bar.navigator->_leaderboardButtonPanel->sprite().name, bar.navigator->_activeTabSprite.name);
}

TEST_F(TabBarTest, ABadgeSurvivesARestartUntilItsTabIsOpened) {
  // Set and saved before the bar exists, so the badge has to come from the save and not from
  // something that happens later.
  m.db->GameData()->ShouldShowNotifInDeck = true;
  m.db->SaveGameData();
  Make();
  EXPECT_TRUE(bar.badges->_deckPanelNotif->activeSelf());
  EXPECT_FALSE(bar.badges->_basePanelNotif->activeSelf());
  bar.navigator->OpenDeckPanel();
  EXPECT_FALSE(bar.badges->_deckPanelNotif->activeSelf());
  EXPECT_FALSE(m.Saved()["ShouldShowNotifInDeck"]);
}

TEST_F(TabBarTest, PressingTheOpenTabAgainRepublishesWithoutMovingTabs) {
  Make();
  bar.navigator->OpenShopPanel();
  // Lets the first rise finish; otherwise the tween check at the end would find that one still
  // running.
  m.h.Step(m.h.FramesFor(0.3));
  engine::RectTransform* shop = bar.navigator->_shopTab.Get();
  EXPECT_FLOAT_EQ(shop->anchoredPosition().y, bar.elevator->elevatedY);
  bar.navigator->OpenShopPanel();
  // Both presses reach subscribers, though the second starts no movement.
  EXPECT_EQ(published, (std::vector<std::string>{"shop", "shop"}));
  EXPECT_FALSE(engine::TweenManager::Of(m.h.world()).IsTweening(shop));
}

TEST_F(TabBarTest, AnInactiveElevatorForgetsThePressSoALaterPressRaisesTheTab) {
  Make();
  bar.elevator->gameObject().SetActive(false);
  bar.navigator->OpenShopPanel();
  // Had the elevator remembered the shop tab, the next press would look like a repeat and leave
  // the tab down.
  EXPECT_EQ(bar.elevator->CurrentActive(), nullptr);
  bar.elevator->gameObject().SetActive(true);
  bar.navigator->OpenShopPanel();
  m.h.Step(m.h.FramesFor(0.3));
  EXPECT_FLOAT_EQ(bar.navigator->_shopTab->anchoredPosition().y, bar.elevator->elevatedY);
  EXPECT_FLOAT_EQ(bar.navigator->_homeTab->anchoredPosition().y, bar.elevator->normalY);
}

TEST_F(TabBarTest, TheDeckTutorialMaskShowsOnEveryOpeningUntilTheStepIsDone) {
  Make();
  for (int i = 0; i < 2; ++i) {
    bar.navigator->OpenDeckPanel();
    EXPECT_TRUE(deck->TutorialMask->activeSelf()) << i;
    // Hidden by hand, so the second round passes only if opening the tab again shows the mask
    // anew, even though the deck tab is already open.
    deck->TutorialMask->SetActive(false);
  }
  m.db->GameData()->IsDeckCardUpgradeTutorialCompleted = true;
  bar.navigator->OpenDeckPanel();
  EXPECT_FALSE(deck->TutorialMask->activeSelf());
}

}  // namespace
}  // namespace Quorvane
