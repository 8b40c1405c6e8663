/*
 * Exercises the headquarters upgrade tab through its own upgrade methods and the tab bar's
 * navigator, then checks labels, fill bars, badges, tutorial state and the save. Tests that need
 * gems or saved levels put them in the save before calling Make, so the first checks see what the
 * panel works out from the save at creation. Some checks read the save in memory and others the
 * file on disk, which shows whether a press was also written out. Bars and the headquarters
 * picture move over time, so their checks follow a number of stepped frames.
 */
#include <gtest/gtest.h>

#include "Menu/Base/BaseMenu.h"
#include "Menu/TabNavigatorPanel.h"
#include "Scenes/MenuTabsBuilder.h"
#include "TabNotificationSystem/TabNotificationManager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/Menu/common/MenuTestWorld.h"

namespace Quorvane {
namespace {

using testing::MenuTestWorld;

// Price lists of five entries: levels 0..4, four purchases each.
struct BaseMenuTest : ::testing::Test {
  MenuTestWorld m{{"A"}, {"A"}, 1};
  MenuTabsBuilder::TabBar bar;
  BaseMenu* base = nullptr;

  // Prepare the save before calling this. One frame runs at the end, so the panel has been through
  // an update before the caller looks at it.
  void Make() {
    m.Build([&] {
      engine::RectTransform& canvas = m.Ui("Canvas");
      bar = MenuTabsBuilder::BuildTabBar(canvas);
      BaseUnitProps props;
      // The next price is the entry at level + 1: level 0 shows 5 and level 1 would show 10, so
      // entry 0 is not a price a player sees. The first prices differ (5, 6, 7), so a mixed-up
      // track shows in the text.
      props.BaseCoinGenCosts = {0, 5, 10, 20, 40};
      props.BaseHealthCosts = {0, 6, 12, 24, 48};
      props.BaseAttackCosts = {0, 7, 14, 28, 56};
      base = &MenuTabsBuilder::BuildBaseTab(canvas, props);
      m.scope->RegisterInstance(*base);
      m.scope->RegisterInstance(*bar.navigator);
    });
    m.h.Step(1);
  }
  // Reads the button's own flag, so the result does not depend on whether the panel above it is
  // open.
  static bool Shown(const engine::Handle<engine::Button>& b) { return b->gameObject().activeSelf(); }
};

TEST_F(BaseMenuTest, ANewSaveShowsLevelZeroEmptyBarsAndTheFirstPrices) {
  Make();
  EXPECT_FALSE(base->gameObject().activeSelf()) << "hidden until its tab opens";
  EXPECT_EQ(base->CoinGen.ProgressText->text(), "0 / 4");
  EXPECT_FLOAT_EQ(base->CoinGen.FillBar->fillAmount(), 0);
  EXPECT_EQ(base->CoinGen.CostText->text(), "5");
  EXPECT_EQ(base->Health.CostText->text(), "6");
  EXPECT_EQ(base->Attack.CostText->text(), "7");
  EXPECT_EQ(base->NextCoinPrice(), 5);
  EXPECT_FALSE(base->CoinGen.UpgradeIcon->activeSelf()) << "no gems";
  EXPECT_FALSE(bar.badges->_basePanelNotif->activeSelf());
}

// With five prices the levels run from 0 to 4, so -1 shows as 0 and 12 shows as 4.
TEST_F(BaseMenuTest, OutOfRangeSavedLevelsShowTheNearestLevel) {
  GameData& d = *m.db->GameData();
  d.CurrentBaseCoinGenProgress = -1;
  d.CurrentBaseHealthProgress = 12;
  m.SetGems(100);
  Make();
  EXPECT_EQ(base->CoinGen.ProgressText->text(), "0 / 4");
  EXPECT_FLOAT_EQ(base->CoinGen.FillBar->fillAmount(), 0);
  EXPECT_TRUE(Shown(base->CoinGen.UpgradeButton)) << "level 0 can still be raised";
  EXPECT_EQ(base->CoinGen.CostText->text(), "5");
  EXPECT_EQ(base->Health.ProgressText->text(), "4 / 4");
  EXPECT_TRUE(Shown(base->Health.MaxButton));
  EXPECT_EQ(d.CurrentBaseHealthProgress, 4);
  // One warning for each of the two bad levels; the attack level keeps its new-save value.
  EXPECT_EQ(m.h.log().Count(engine::LogLevel::Warning, "[SavedLevel]"), 2);
}

TEST_F(BaseMenuTest, BadgeAtCreationWhenATrackIsAffordable) {
  // Seven gems cover all three first prices, 5, 6 and 7.
  m.SetGems(7);
  Make();
  EXPECT_TRUE(bar.badges->_basePanelNotif->activeSelf());
  EXPECT_TRUE(m.Saved()["ShouldShowNotifInBase"]);
  bar.navigator->OpenBaseUpgradePanel();
  EXPECT_TRUE(base->gameObject().activeSelf());
  EXPECT_FALSE(bar.badges->_basePanelNotif->activeSelf());
  EXPECT_FALSE(m.Saved()["ShouldShowNotifInBase"]);
}

TEST_F(BaseMenuTest, PurchaseRefusedWhenUnaffordable) {
  // One gem short of the cheapest price. The method is called directly, so the refusal cannot
  // depend on a hidden button.
  m.SetGems(4);
  Make();
  base->UpgradeCoinGen();
  EXPECT_EQ(m.db->GameData()->CurrentBaseCoinGenProgress, 0);
  EXPECT_EQ(m.db->GameData()->Gems, 4);
  EXPECT_EQ(base->CoinGen.ProgressText->text(), "0 / 4");
}

TEST_F(BaseMenuTest, PurchaseRaisesTheLevelAndSavesAtOnce) {
  m.SetGems(11);
  Make();
  base->UpgradeHealth();
  // Read before another frame runs, so the file must have been written during the press itself. 11
  // gems less 6 leaves 5.
  nlohmann::json saved = m.Saved();
  EXPECT_EQ(saved["CurrentBaseHealthProgress"], 1);
  EXPECT_EQ(saved["Gems"], 5);
  EXPECT_EQ(base->Health.ProgressText->text(), "1 / 4");
  EXPECT_EQ(base->Health.CostText->text(), "12");
  // The bar takes time to reach 1 of 4 levels, 0.25.
  m.h.Step(m.h.FramesFor(0.2));
  EXPECT_FLOAT_EQ(base->Health.FillBar->fillAmount(), 0.25f);
  // 5 gems left: the coin track still covered, attack (7) no longer.
  EXPECT_TRUE(base->CoinGen.UpgradeIcon->activeSelf());
  EXPECT_FALSE(base->Attack.UpgradeIcon->activeSelf());
}

TEST_F(BaseMenuTest, BuyingTheLastLevelShowsTheMaxButtonAndAFullBar) {
  m.SetGems(1000);
  // From level 3 the price is entry 4, 56 gems, and no level follows.
  m.db->GameData()->CurrentBaseAttackProgress = 3;
  Make();
  base->UpgradeAttack();
  m.h.Step(m.h.FramesFor(0.2));
  EXPECT_EQ(base->Attack.ProgressText->text(), "4 / 4");
  EXPECT_FLOAT_EQ(base->Attack.FillBar->fillAmount(), 1);
  EXPECT_TRUE(Shown(base->Attack.MaxButton));
  EXPECT_FALSE(Shown(base->Attack.UpgradeButton));
  EXPECT_EQ(base->NextAttackPrice(), -1);
  EXPECT_FALSE(base->Attack.UpgradeIcon->activeSelf());
  int gems = m.db->GameData()->Gems;
  // A press at the last level must leave both gems and level alone, even with plenty of gems left.
  base->UpgradeAttack();
  EXPECT_EQ(m.db->GameData()->Gems, gems);
  EXPECT_EQ(m.db->GameData()->CurrentBaseAttackProgress, 4);
}

TEST_F(BaseMenuTest, TheResourceUpgradePressEndsTheTutorialEvenWithoutGems) {
  Make();
  bar.navigator->OpenBaseUpgradePanel();
  EXPECT_TRUE(base->TutorialMask->activeSelf());
  base->UpgradeHealth();
  EXPECT_FALSE(m.db->GameData()->IsBaseUpgradeTutorialCompleted) << "only the resource track ends it";
  base->UpgradeCoinGen();
  EXPECT_TRUE(m.Saved()["IsBaseUpgradeTutorialCompleted"]);
  EXPECT_FALSE(base->TutorialMask->activeSelf());
}

TEST_F(BaseMenuTest, TheHeadquartersPictureFloatsOnceThePanelHasBeenHidden) {
  Make();
  float y = base->_baseIcon->anchoredPosition().y;
  bar.navigator->OpenBaseUpgradePanel();
  m.h.Step(m.h.FramesFor(0.5));
  EXPECT_FLOAT_EQ(base->_baseIcon->anchoredPosition().y, y) << "hidden at creation before it was ever shown";
  // Going to the home tab hides the panel; the float starts with the opening after that.
  bar.navigator->OpenHomePanel();
  bar.navigator->OpenBaseUpgradePanel();
  // The picture is 10 units up after 1.5 s and back at its start after 3 s.
  m.h.Step(m.h.FramesFor(1.5));
  EXPECT_NEAR(base->_baseIcon->anchoredPosition().y, y + 10, 0.01f);
  m.h.Step(m.h.FramesFor(1.5));
  EXPECT_NEAR(base->_baseIcon->anchoredPosition().y, y, 0.01f);
}

}  // namespace
}  // namespace Quorvane
