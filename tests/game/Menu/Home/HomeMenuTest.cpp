/*
 * Checks how a match is started from the home tab of the real menu scene, and when that must be
 * refused. A test shapes the game data with Given, calls Enter to load the menu, then taps Play or
 * calls the handlers behind it directly. A successful start fills the static BattleProperties,
 * takes the entry fee, saves and requests the battle scene; a refused one must leave all of these
 * untouched. The later tests cover the tab bar's guided-step masks and the functions that choose a
 * map and an opponent by trophies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../../Arena/MenuFixture.h"
#include "ArenaSystem/ArenaProps.h"
#include "ArenaSystem/UnlockedCardsPopup.h"
#include "Gameplay/AI/AIBrain.h"
#include "Menu/MenuEvents/DeckTabOpenEvent.h"
#include "Menu/MenuEvents/HomeTabOpenEvent.h"
#include "engine/core/random.h"
#include "engine/messaging/global_brokers.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "Menu/TabNavigatorPanel.h"
#include "Core/UI/UiFactory.h"
#include "Menu/Common/MenuTutorialSteps.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {
namespace {

struct HomeMenuTest : testing::MenuFixture {
  engine::Button& PlayButton() { return *Named("PlayButton")->GetComponent<engine::Button>(); }
  // Goes through screen input at the button's position, so a shut button ignores it. OnPlayClicked
  // and Play, called directly in some tests, bypass that and rely on their own checks.
  void TapPlay() {
    engine::Vector3 p = PlayButton().transform().position();
    h.Tap({p.x, p.y});
  }
  // Dereferences whatever Named finds, so the widget must exist; tests for a missing widget check
  // Named itself.
  std::string TextOf(const std::string& name) { return Named(name)->GetComponent<engine::Text>()->text(); }
  // Stone Pass unlocked and centred, 130 of its trophies, with the given coins.
  void InStonePass(int coins) {
    Given([coins](GameData& d) {
      // Both flags are set, so the arena is open and its unlock has already been shown. The test
      // of the unlock sequence leaves them unset.
      d.Arenas[1].IsUnlocked = d.Arenas[1].IsUnlockedShown = true;
      d.Arenas[1].Trophies = 130;
      d.TotalTrophies = 200;
      d.CurrentArenaIndex = 1;
      d.Coins = coins;
    });
  }
};

TEST_F(HomeMenuTest, PlayPicksByTheArenaTrophiesTakesTheFeeOnceSavesAndAsksForTheBattle) {
  InStonePass(80);
  Enter();
  ASSERT_TRUE(PlayButton().IsInteractable());
  EXPECT_EQ(TextOf("EntryFeeText"), "ENTRY FEE: 50");
  TapPlay();
  // 130 trophies reach map thresholds [0, 120] and brain thresholds [0, 90]: the second of each.
  EXPECT_EQ(BattleProperties::Map, "maps/Meadow.json");
  EXPECT_EQ(BattleProperties::LevelPassCoinReward, 90);
  EXPECT_EQ(BattleProperties::LevelPassGemReward, 4);
  ASSERT_NE(BattleProperties::AIBrain, nullptr);
  EXPECT_EQ(BattleProperties::AIBrain->Id, "Captain");
  EXPECT_EQ(BattleProperties::EntryFee, 50);
  EXPECT_EQ(BattleProperties::TutorialCompleteCoinAmount, 0);
  ASSERT_NE(BattleProperties::CurrentArenaProps, nullptr);
  EXPECT_EQ(BattleProperties::CurrentArenaProps->Name, "Stone Pass");
  // 80 coins less the fee of 50. The same 30 must appear in the live data, in the save file and in
  // the currency cache.
  EXPECT_EQ(Data().Coins, 30);
  EXPECT_EQ(Saved().Coins, 30) << "the fee is saved before the battle loads";
  EXPECT_EQ(currency->Coins, 30);
  EXPECT_TRUE(h.log().Contains("Map: maps/Meadow.json"));
  EXPECT_TRUE(h.log().Contains("AI: Captain"));
  EXPECT_TRUE(h.log().Contains("Entry Fee: 50"));
  EXPECT_EQ(h.world().activeScene()->name(), Constants::GameScene);
}

TEST_F(HomeMenuTest, AFeeThatCannotBePaidKeepsPlayShutAndAStrayPlayChangesNothing) {
  // One coin short of the fee of 50.
  InStonePass(49);
  Enter();
  EXPECT_FALSE(PlayButton().IsInteractable());
  auto* feeImage = Named("EntryFee")->GetComponent<engine::Image>();
  EXPECT_NE(feeImage->color(), engine::Color::White()) << "the fee is tinted when it cannot be paid";
  TapPlay();
  h.Step();
  EXPECT_EQ(h.world().activeScene()->name(), Constants::MenuScene);
  EXPECT_EQ(Data().Coins, 49);
  // Play reached some other way still refuses rather than drive the coins below zero.
  EXPECT_FALSE(Home().Play());
  EXPECT_EQ(Data().Coins, 49);
  EXPECT_EQ(Saved().Coins, 49);
  EXPECT_TRUE(BattleProperties::Map.empty());
  // Still -1 and not the arena's 50: the refusal comes before anything is handed to the battle.
  EXPECT_EQ(BattleProperties::EntryFee, -1);
  EXPECT_TRUE(h.world().pendingSceneLoad().empty());
  // A refused Play from the button leaves the carousel usable.
  Arenas().OnPlayClicked();
  EXPECT_FALSE(Carousel().inputBlocked);
}

TEST_F(HomeMenuTest, TwoPressesInOneFramePayTheFeeOnceAndSaveOnce) {
  // Enough for four fees, so a second charge would go through and show as 100 instead of 150.
  InStonePass(200);
  Enter();
  Arenas().OnPlayClicked();
  EXPECT_EQ(Data().Coins, 150);
  EXPECT_FALSE(PlayButton().IsInteractable()) << "Play is shut once the match is starting";
  // With the file deleted after the first press, any further save would create it again, so its
  // absence proves that none happened.
  std::filesystem::remove(h.dataDir() / LocalDB::_gameDataFileName);
  Arenas().OnPlayClicked();
  EXPECT_FALSE(Home().Play());
  EXPECT_EQ(Data().Coins, 150);
  EXPECT_EQ(currency->Coins, 150);
  EXPECT_FALSE(std::filesystem::exists(h.dataDir() / LocalDB::_gameDataFileName)) << "no second save";
  EXPECT_EQ(h.world().pendingSceneLoad(), Constants::GameScene);
}

TEST_F(HomeMenuTest, PlayIsShutWhileAnArenaUnlockPlaysAndOpensAgainWithTheCards) {
  // Stone Pass unlocks one second into the visit; its cards pop up at 4.2 s.
  Given([](GameData& d) {
    // 150 total trophies are what Stone Pass asks for, so entering the menu starts its unlock. The
    // 500 coins rule out the fee as the reason Play is shut.
    d.TotalTrophies = 150;
    d.Coins = 500;
  });
  Enter();
  EXPECT_FALSE(PlayButton().IsInteractable()) << "shut from the start of the unlock";
  // Just past the one-second mark, so the unlock is now running and the carousel is blocked.
  h.Step(h.FramesFor(1.2));
  EXPECT_TRUE(Carousel().inputBlocked);
  EXPECT_FALSE(PlayButton().IsInteractable());
  TapPlay();
  Arenas().OnPlayClicked();
  EXPECT_TRUE(h.world().pendingSceneLoad().empty());
  EXPECT_EQ(Data().Coins, 500);
  EXPECT_TRUE(Carousel().inputBlocked) << "a refused Play does not free the carousel mid-unlock";
  // At least 4.4 s into the visit, past the moment when the cards appear.
  h.Step(h.FramesFor(3.2));
  ASSERT_TRUE(h.world().FindObjectOfType<UnlockedCardsPopup>()) << "the unlocked cards popped up";
  EXPECT_FALSE(Carousel().inputBlocked);
  EXPECT_TRUE(PlayButton().IsInteractable());
  EXPECT_EQ(Data().CurrentArenaIndex, 1);
}

TEST_F(HomeMenuTest, CoinsEqualToTheFeeOpenPlay) {
  // Exactly the fee: Play opens and the fee image stays untinted.
  InStonePass(50);
  Enter();
  EXPECT_TRUE(PlayButton().IsInteractable());
  EXPECT_EQ(Named("EntryFee")->GetComponent<engine::Image>()->color(), engine::Color::White());
}

TEST_F(HomeMenuTest, AFreeArenaPlaysWithNoCoinsAndStillSaves) {
  Given([](GameData& d) { d.Coins = 0; });
  Enter();
  EXPECT_EQ(TextOf("EntryFeeText"), "ENTRY FEE: FREE");
  EXPECT_FALSE(Named("EntryFeeCoin")) << "no coin icon beside a free fee";
  ASSERT_TRUE(PlayButton().IsInteractable());
  // Removed so that the check below can only be met by a new save, even though a free arena
  // changes no coins.
  std::filesystem::remove(h.dataDir() / LocalDB::_gameDataFileName);
  EXPECT_TRUE(Home().Play());
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / LocalDB::_gameDataFileName));
  EXPECT_EQ(Saved().Coins, 0);
  EXPECT_EQ(BattleProperties::Map, "maps/Meadow.json");
  EXPECT_EQ(BattleProperties::LevelPassCoinReward, 50);
  // The first arena hands over tutorial rewards, while Stone Pass sets the coin amount to 0.
  EXPECT_EQ(BattleProperties::TutorialCompleteCoinAmount, 200);
  EXPECT_EQ(BattleProperties::TutorialCompleteGemAmount, 10);
  EXPECT_EQ(BattleProperties::AIBrain->Id, "Rookie");
  EXPECT_EQ(h.world().pendingSceneLoad(), Constants::GameScene);
}

TEST_F(HomeMenuTest, ALockedArenaInTheCentreSaysHowManyTrophiesAreMissing) {
  // Stone Pass needs 150, so the label has to say that 50 are missing.
  Given([](GameData& d) { d.TotalTrophies = 100; });
  Enter();
  Carousel().SetIndex(1);
  // The labels follow the centred card, so the carousel has to come to rest before they are read.
  ASSERT_TRUE(SettleCarousel());
  EXPECT_FALSE(PlayButton().IsInteractable());
  EXPECT_FALSE(Named("PlayLabel"));
  EXPECT_EQ(TextOf("LockedLabel"), "WIN 50 MORE\nTO UNLOCK.");
  EXPECT_EQ(TextOf("Targets"), "TARGETS: ???");
  EXPECT_FALSE(Named("EntryFee"));
  EXPECT_EQ(Data().CurrentArenaIndex, 0) << "a locked arena never becomes the current one";
  Carousel().SetIndex(0);
  ASSERT_TRUE(SettleCarousel());
  EXPECT_EQ(TextOf("Targets"), "TARGET: <color=#00FF00>150</color>");
  EXPECT_TRUE(PlayButton().IsInteractable());
}

TEST_F(HomeMenuTest, PlayRefusesAnArenaThatIsNotTheUnlockedCurrentOne) {
  InStonePass(500);
  Enter();
  // Only the first two arenas are open here, so index 2 is locked.
  Data().CurrentArenaIndex = 2;
  EXPECT_FALSE(Home().Play()) << "a locked current arena";
  // Arena 0 is open, but the carousel still has Stone Pass in its centre. Play needs both to
  // agree, or the player would enter an arena other than the one on screen.
  Data().CurrentArenaIndex = 0;
  EXPECT_FALSE(Home().Play()) << "the centred card is another arena";
  EXPECT_EQ(Data().Coins, 500);
  EXPECT_TRUE(h.world().pendingSceneLoad().empty());
}

TEST_F(HomeMenuTest, TabMessagesHideAndShowTheHomeTab) {
  Enter();
  engine::Object* tab = &Home().gameObject();
  engine::GlobalBrokers::Publish(DeckTabOpenEvent{});
  EXPECT_FALSE(tab->activeSelf());
  // Changed while the tab is hidden, so the label can be right only if opening the tab reads the
  // total again.
  Data().TotalTrophies = 77;
  engine::GlobalBrokers::Publish(HomeTabOpenEvent{});
  EXPECT_TRUE(tab->activeSelf());
  EXPECT_EQ(TextOf("TotalTrophiesText"), "77");
}

// The real menu, watched through its tab bar's two guided-upgrade masks and the dimmer.
struct HomeMasksTest : testing::MenuFixture {
  engine::Handle<TabNavigatorPanel> tabs;
  // May run several times in one test. Each run loads the scene anew, so the panel is looked up
  // again rather than kept from the earlier scene. A failed ASSERT leaves only this helper, not
  // the calling test.
  void EnterWithMasks() {
    h.world().LoadSceneNow(Constants::MenuScene);
    tabs = h.world().FindObjectOfType<TabNavigatorPanel>(true);
    ASSERT_TRUE(tabs);
    h.Step();
  }
  bool Active(const engine::Handle<engine::Object>& o) { return o->activeSelf(); }
};

TEST_F(HomeMasksTest, WithoutAGuidedStepShowingItsHandNoMaskDarkensTheMenu) {
  // No tutorial driver runs here, so no hand shows: nothing may darken the menu, however long it stays open.
  for (bool deckStepDone : {false, true}) {
    Given([deckStepDone](GameData& d) {
      d.IsGameplayTutorialCompleted = true;
      d.IsDeckCardUpgradeTutorialCompleted = deckStepDone;
    });
    EnterWithMasks();
    // Longer than the wait of a little over 3 s after which the mask appears when the hand is
    // showing.
    h.Step(h.FramesFor(4));
    EXPECT_FALSE(Active(tabs->DeckMask)) << "deck step done: " << deckStepDone;
    EXPECT_FALSE(Active(tabs->BaseMask)) << "deck step done: " << deckStepDone;
    // Visits each tab through a member function pointer and gives it a second, in case switching
    // tabs brings up a mask late.
    for (void (TabNavigatorPanel::*open)() : {&TabNavigatorPanel::OpenDeckPanel, &TabNavigatorPanel::OpenBaseUpgradePanel,
                                             &TabNavigatorPanel::OpenHomePanel}) {
      (tabs.Get()->*open)();
      h.Step(h.FramesFor(1));
      EXPECT_FALSE(Active(tabs->DeckMask));
      EXPECT_FALSE(Active(tabs->BaseMask));
    }
  }
}

TEST_F(HomeMasksTest, TheDeckMaskComesWithItsHandAndGoesWithItsTabOrItsStep) {
  Given([](GameData& d) { d.IsGameplayTutorialCompleted = true; });
  EnterWithMasks();
  tabs->_deckHandIcon->gameObject().SetActive(true);  // the guided step's hand
  // The two steps bracket the delay: no mask at 3.1 s, mask on by 3.25 s. The next 0.3 s let the
  // dimmer finish its fade.
  h.Step(h.FramesFor(3.1));
  EXPECT_FALSE(Active(tabs->DeckMask));
  h.Step(h.FramesFor(0.15));
  EXPECT_TRUE(Active(tabs->DeckMask));
  h.Step(h.FramesFor(0.3));
  EXPECT_NEAR(tabs->DeckDimmer->alpha(), 0.917f, 1e-4f);
  EXPECT_FALSE(Active(tabs->BaseMask));
  tabs->OpenDeckPanel();
  EXPECT_FALSE(Active(tabs->DeckMask)) << "opening its tab takes the mask off";

  // Opening the tab did not complete the guided step, so a fresh menu can show the mask again and
  // the second way of ending it can be tested.
  EnterWithMasks();
  tabs->_deckHandIcon->gameObject().SetActive(true);
  h.Step(h.FramesFor(3.3));
  ASSERT_TRUE(Active(tabs->DeckMask));
  MenuTutorialSteps::EndDeckUpgradeStep(h.world());
  EXPECT_FALSE(Active(tabs->DeckMask)) << "the end of its step takes the mask off";
  EXPECT_TRUE(Saved().IsDeckCardUpgradeTutorialCompleted);
}

TEST_F(HomeMasksTest, TheHeadquartersMaskGoesWithItsTabEvenWithoutAHand) {
  Given([](GameData& d) { d.IsGameplayTutorialCompleted = d.IsDeckCardUpgradeTutorialCompleted = true; });
  EnterWithMasks();
  EXPECT_FALSE(Active(tabs->BaseMask));
  // Switched on by hand, since no hand icon is showing that would bring it up. Both opening the
  // tab and ending the step must clear it regardless.
  tabs->BaseMask->SetActive(true);
  tabs->OpenBaseUpgradePanel();
  EXPECT_FALSE(Active(tabs->BaseMask));
  tabs->BaseMask->SetActive(true);
  MenuTutorialSteps::EndBaseUpgradeStep(h.world());
  EXPECT_FALSE(Active(tabs->BaseMask));
}

struct Choice {
  std::vector<int> thresholds;
  int trophies;
  // An index into thresholds, or -1 when not even one is reached.
  int expected;
};

TEST(HomeMenuChoice, TheLastThresholdReachedInListOrderWins) {
  // The list is scanned as given, not sorted. With {0, 10, 5} and 7 trophies, 10 is not reached
  // but the later 5 is, so index 2 wins. A threshold equal to the trophies counts as reached.
  const std::vector<Choice> cases = {
      {{0, 5, 10}, 7, 1},  {{0, 10, 5}, 7, 2}, {{0, 3}, 3, 1}, {{0, 3}, 2, 0},
      {{0, 5, 10}, 10, 2}, {{0}, 0, 0},        {{5, 9}, 2, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UI::HomeMenu::LastReached(c.thresholds, c.trophies), c.expected)
        << "trophies " << c.trophies << " over " << c.thresholds.size() << " thresholds";
}

TEST(HomeMenuChoice, MapsAndBrainsByTrophiesOrAtRandomInRange) {
  ArenaProps props;
  props.MapSceneReferences = {"a", "b", "c"};
  props.MapTrophies = {0, 10, 5};
  auto brain = std::make_shared<AIBrain>();
  // The same brain twice is enough, because only indices are compared.
  props.AIBrains = {brain, brain};
  props.AITrophies = {0, 3};
  engine::Random random;
  EXPECT_EQ(UI::HomeMenu::ChooseMap(props, 7, random), 2);
  EXPECT_EQ(UI::HomeMenu::ChooseBrain(props, 2, random), 0);
  EXPECT_EQ(UI::HomeMenu::ChooseBrain(props, 3, random), 1);
  // Thresholds nobody reaches (designer data without a 0) fall back to the first entry.
  props.MapTrophies = {4, 8, 12};
  EXPECT_EQ(UI::HomeMenu::ChooseMap(props, 1, random), 0);

  // With 0 trophies the thresholds {4, 8, 12} would give map 0 each time, so seeing maps 1 and 2
  // proves that the random choice ignores them.
  props.IsMapsRandom = props.IsAIsRandom = true;
  std::set<int> maps, brains;
  // Enough draws for every index to turn up in practice. Comparing whole sets also catches an
  // index outside the list.
  for (int i = 0; i < 200; ++i) {
    maps.insert(UI::HomeMenu::ChooseMap(props, 0, random));
    brains.insert(UI::HomeMenu::ChooseBrain(props, 0, random));
  }
  EXPECT_EQ(maps, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(brains, (std::set<int>{0, 1}));
}

}  // namespace
}  // namespace Quorvane
