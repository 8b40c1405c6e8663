/*
 * Plays the menu scene on a stepped clock and checks how arena progress turns into rewards,
 * unlocks, popups and bar animation. Each test edits the save through Given, enters the menu, then
 * advances with RunTo and compares the live record from Data, the file from Saved and the objects
 * of the scene. MenuProperties are statics that the menu reads while loading, so they have to be
 * set before entering. The checks between two RunTo calls pin the order of the steps.
 */
#include <gtest/gtest.h>

#include "ArenaSystem/ArenaProgressController.h"
#include "ArenaSystem/RewardsController.h"
#include "ArenaSystem/UnlockedCardsPopup.h"
#include "CoinSystem/CoinTextController.h"
#include "MenuFixture.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/TabNavigatorPanel.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

struct ArenaProgressTest : testing::MenuFixture {
  UnlockedCardsPopup& Popup() { return *h.world().FindObjectOfType<UnlockedCardsPopup>(true); }
  // Runs the clock to the given seconds after the menu's first frame.
  void RunTo(double seconds) {
    // The target counts from the last Enter and not from the previous call: RunTo(0.1) followed by
    // RunTo(1.7) steps only the frames in between, and a time already passed steps nothing.
    const int target = h.FramesFor(seconds);
    while (frames_ < target) {
      h.Step();
      ++frames_;
    }
  }
  // Hides the fixture's version to restart the count for each visit. The first frame has already
  // run when the count is set to 0, so times are measured after it.
  void Enter() {
    MenuFixture::Enter();
    frames_ = 0;
  }
  // Meadow Fields at its target of 150 and a total that also reaches Stone Pass.
  void CompletedFirstArena(int total) {
    // 150 trophies meet the first arena's own target, while the total decides the unlock of the
    // next. The small starting amounts make the payment readable: 10 + 300 coins gives 310, and 5
    // + 20 gems gives 25.
    Given([total](GameData& d) {
      d.Arenas[0].Trophies = 150;
      d.TotalTrophies = total;
      d.Coins = 10;
      d.Gems = 5;
    });
  }

 private:
  int frames_ = 0;
};

TEST_F(ArenaProgressTest, RewardThenUnlockThenPopupEachSavedWhenApplied) {
  CompletedFirstArena(150);
  Enter();
  // The completion reward is paid and saved in the first frame.
  EXPECT_EQ(Data().Coins, 310);
  EXPECT_EQ(Data().Gems, 25);
  EXPECT_TRUE(Saved().Arenas[0].IsRewardsShown);
  EXPECT_EQ(Saved().Coins, 310);
  EXPECT_FALSE(Saved().Arenas[1].IsUnlocked) << "the unlock waits for the reward to play";
  RunTo(0.1);
  auto* rewards = Arenas().ArenaPanel->RewardsController.Get();
  ASSERT_NE(rewards, nullptr);
  EXPECT_TRUE(rewards->CoinRewardsImage()->gameObject().activeSelf()) << "the coin chip shows its tick";
  EXPECT_FALSE(rewards->GemRewardsImage()->gameObject().activeSelf()) << "the gem chip waits 1.65 s";
  RunTo(1.7);
  EXPECT_TRUE(rewards->GemRewardsImage()->gameObject().activeSelf());

  // Both chips have played by now and the unlock is already on disk, before the carousel arrives
  // and before the popup opens. One copy of the file serves the three checks.
  RunTo(3.25);
  GameData saved = Saved();
  EXPECT_TRUE(saved.Arenas[1].IsUnlocked);
  EXPECT_TRUE(saved.Arenas[1].IsUnlockedShown);
  EXPECT_EQ(saved.CurrentArenaIndex, 1);
  EXPECT_TRUE(Carousel().inputBlocked) << "the carousel is blocked while it moves to the new arena";
  EXPECT_FALSE(Popup().gameObject().activeSelf());
  RunTo(4.7);
  EXPECT_FALSE(Carousel().inputBlocked);
  EXPECT_EQ(Carousel().CenteredIndex(), 1);
  EXPECT_TRUE(Arenas().ArenaPanels()[1]->IsUnlocked()) << "the new arena's card was refilled as unlocked";
  RunTo(6.45);
  EXPECT_TRUE(Popup().gameObject().activeSelf());
  EXPECT_EQ(Data().Coins, 310) << "nothing is paid twice";

  // The next visit finds everything settled.
  Enter();
  // Runs past 6.45 s, where the popup stood open on the first visit, so a sequence that started
  // again would be noticed.
  RunTo(7);
  EXPECT_EQ(Data().Coins, 310);
  EXPECT_EQ(Data().Gems, 25);
  EXPECT_EQ(Data().CurrentArenaIndex, 1);
  EXPECT_FALSE(Popup().gameObject().activeSelf());
}

TEST_F(ArenaProgressTest, EachUnlockPopsUpTheCardsItMakesUsableInTheDeck) {
  struct Case {
    int arena;
    int total;
    std::vector<std::string> cards;
  };
  // The totals are exactly the unlock thresholds of arenas 1 and 2. The cards are compared as a
  // list, so their order counts too.
  const std::vector<Case> cases = {{1, 150, {"Knight", "Catapult"}}, {2, 450, {"CannonTower"}}};
  Given([](GameData& d) {
    // Added once, before the loop: both cases run on the same record, and adding them per case
    // would leave duplicate entries.
    for (const char* id : {"Knight", "Catapult", "CannonTower"}) d.Units.push_back({id, 0, false, false});
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arena);
    Given([&c](GameData& d) {
      d.TotalTrophies = c.total;
      // Marks the arenas before the tested one as unlocked and shown, so a single unlock is
      // pending. For arena 2 that covers indexes 0 and 1.
      for (int i = 0; i < c.arena; ++i) d.Arenas[static_cast<size_t>(i)].IsUnlocked = d.Arenas[static_cast<size_t>(i)].IsUnlockedShown = true;
      d.CurrentArenaIndex = c.arena - 1;
    });
    Enter();
    RunTo(4.3);
    ASSERT_TRUE(Popup().gameObject().activeSelf());
    std::vector<std::string> shown;
    // A missing card or unit becomes "?", which fails the comparison instead of dereferencing
    // null.
    for (const auto& card : Popup().Cards) shown.push_back(card && card->Unit ? card->Unit->Id() : "?");
    EXPECT_EQ(shown, c.cards) << "the popup names the cards the unlock makes usable";
    h.world().FindObjectOfType<TabNavigatorPanel>(true)->OpenDeckPanel();
    for (const std::string& id : c.cards) {
      bool unlocked = false;
      // Reads the file rather than the live record, so the card has to be saved as unlocked and
      // not merely shown that way.
      for (const auto& r : Saved().Units) unlocked = unlocked || (r.Id == id && r.Unlocked);
      EXPECT_TRUE(unlocked) << id << " is usable once the deck tab opens";
    }
  }
}

TEST_F(ArenaProgressTest, OneUnlockPerVisitEvenWhenTheTotalReachesTwoArenas) {
  Given([](GameData& d) {
    // 20 of 150 leaves the first arena incomplete, so no reward plays and the unlock comes at 1 s.
    // The total of 500 passes both thresholds, 150 and 450, yet each visit takes one arena.
    d.Arenas[0].Trophies = 20;
    d.TotalTrophies = 500;
  });
  Enter();
  // 0.9 and 1.05 bracket the 1 s wait from both sides.
  RunTo(0.9);
  EXPECT_FALSE(Saved().Arenas[1].IsUnlocked) << "the unlock alone comes after 1 s";
  RunTo(1.05);
  EXPECT_TRUE(Saved().Arenas[1].IsUnlocked);
  EXPECT_FALSE(Saved().Arenas[2].IsUnlocked);
  RunTo(4.3);
  EXPECT_TRUE(Popup().gameObject().activeSelf());
  Enter();
  RunTo(1.05);
  EXPECT_TRUE(Saved().Arenas[2].IsUnlocked);
  EXPECT_EQ(Saved().CurrentArenaIndex, 2);
}

TEST_F(ArenaProgressTest, LeavingDuringTheWaitDropsTheRestAndTheUnlockComesNextVisit) {
  Given([](GameData& d) { d.TotalTrophies = 150; });
  Enter();
  RunTo(0.5);
  // Leaves halfway through the 1 s wait. The fixture's game scene is empty, so nothing in it
  // touches the record, and the 2 s that follow run well past the moment when the unlock would
  // have come.
  h.world().LoadScene(Constants::GameScene);
  h.Step(h.FramesFor(2));
  EXPECT_FALSE(Data().Arenas[1].IsUnlocked);
  Enter();
  RunTo(1.05);
  EXPECT_TRUE(Saved().Arenas[1].IsUnlocked);
}

TEST_F(ArenaProgressTest, AfterAWinTheWinsOwnCoinsCountUpAndTheFlagsAreCleared) {
  Given([](GameData& d) {
    d.Coins = 140;
    d.Arenas[0].Trophies = 30;
    d.TotalTrophies = 30;
  });
  // The state a won match leaves behind: 140 coins already include the 40 won, so the counter has
  // to start at 140 - 40 = 100.
  MenuProperties::IsComeBackFromWinPanel = true;
  MenuProperties::CanShowCoins = true;
  MenuProperties::CoinAmount = 40;
  MenuProperties::CanShowProgressBar = true;
  Enter();
  auto* coins = h.world().FindObjectOfType<CoinTextController>(true);
  EXPECT_EQ(coins->startingAmount(), 100) << "the counter starts from the coins before the win";
  EXPECT_FALSE(MenuProperties::CanShowCoins);
  EXPECT_EQ(MenuProperties::CoinAmount, 0);
  EXPECT_FALSE(MenuProperties::CanShowProgressBar);
  EXPECT_TRUE(MenuProperties::IsComeBackFromWinPanel) << "only the loss screen clears it";
  EXPECT_EQ(Data().Coins, 140) << "the win's coins were already saved by the win screen";
  // The bar replays the win: 0 of 150 up to 30 of 150.
  auto* bar = Arenas().ArenaPanel->FillBar.Get();
  RunTo(1);
  EXPECT_NEAR(bar->fillAmount(), 0.2f, 1e-4f);
}

TEST_F(ArenaProgressTest, TheBarReplaysALossFromWhereItWas) {
  Given([](GameData& d) {
    d.Arenas[0].Trophies = 3;
    d.TotalTrophies = 40;
  });
  MenuProperties::IsComeBackFromLosePanel = true;
  MenuProperties::CanShowProgressBar = true;
  // Loads the scene without the frame that Enter would run, because the bar's starting value has
  // to be read before its animation moves it.
  h.world().LoadSceneNow(Constants::MenuScene);
  auto* bar = Arenas().ArenaPanel->FillBar.Get();
  EXPECT_NEAR(bar->fillAmount(), 18.0f / 150, 1e-4f) << "from 3 + 15 lost";
  EXPECT_FALSE(MenuProperties::IsComeBackFromLosePanel);
  h.Step(h.FramesFor(1));
  EXPECT_NEAR(bar->fillAmount(), 3.0f / 150, 1e-4f);
}

TEST_F(ArenaProgressTest, ACompletedArenaShowsClaimedChipsAndNoTarget) {
  Given([](GameData& d) {
    // 175 is above the target of 150, so the text and the bar have to stop at the target. The
    // reward is marked as shown and the total of 140 is short of the next arena, which leaves
    // nothing to pay or unlock.
    d.Arenas[0].Trophies = 175;
    d.Arenas[0].IsRewardsShown = true;
    d.TotalTrophies = 140;
  });
  Enter();
  auto& panel = *Arenas().ArenaPanel;
  EXPECT_TRUE(panel.RewardsController->CoinRewardsImage()->gameObject().activeSelf());
  EXPECT_EQ(panel.ArenaProgressText->text(), "150/150");
  EXPECT_FLOAT_EQ(panel.FillBar->fillAmount(), 1.0f);
  EXPECT_EQ(h.world().Find("Targets"), nullptr);
  EXPECT_EQ(Data().Coins, Saved().Coins);
}

TEST_F(ArenaProgressTest, TheRewardCardFlipsOnceAtATime) {
  Enter();
  auto& panel = *Arenas().ArenaPanel;
  ASSERT_TRUE(panel.IsArenaCompletionRewardsOn());
  panel.OnClickRewards();
  EXPECT_TRUE(panel.IsFlipping());
  // A click during a flip has to be dropped. If it were queued or reversed the flip, the
  // completion side would be up again or still turning after 0.3 s.
  panel.OnClickRewards();
  h.Step(h.FramesFor(0.3));
  EXPECT_FALSE(panel.IsFlipping());
  EXPECT_FALSE(panel.IsArenaCompletionRewardsOn());
  EXPECT_TRUE(panel._levelPassRewards->gameObject().activeSelf());
  EXPECT_FALSE(panel._arenaCompletionRewards->gameObject().activeSelf());
  EXPECT_EQ(panel._coinAmountInLevelPass->text(), "50");
}

}  // namespace
}  // namespace Quorvane
