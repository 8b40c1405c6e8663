/*
 * Follows a new player's save through whole sessions: menu, guided match, result panel and back to
 * the menu. PlayGuidedMatch() carries a match to the structure's placement and EndBy() finishes
 * it, so they run in that order and leave the menu open for the next checks. Progress is read back
 * from the save file after the steps, which shows it was written and not just held in memory. A
 * win leads on to the card and headquarters upgrades, while a loss must leave the save and the
 * menu as they were.
 */
#include "FirstMatchRun.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/AI/AIManager.h"
#include "Gameplay/InputModule/CameraDragController.h"
#include "Gameplay/UI/Countdown/CountdownTimer.h"
#include "Gameplay/Units/BaseUnit.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "LevelPanelSystem/LevelWinPanel.h"
#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/ui/button.h"

namespace Quorvane {
namespace {

// From a fresh save through the real scenes: the guided first match, a win, and the two guided
// upgrades, each step saved as it ends; and a lost first match that has to be played again.
struct FirstRun : testing::FirstMatchRun {
  TabNavigatorPanel* Tabs() { return Find<TabNavigatorPanel>(); }
  engine::Button* TabButton(const engine::Handle<engine::RectTransform>& tab) {
    return tab->gameObject().GetComponent<engine::Button>();
  }
  // Returns the first unit found on the given side, inactive ones included, or null if there is
  // none.
  BaseUnit* Headquarters(bool player) {
    for (BaseUnit* b : world().FindObjectsOfType<BaseUnit>(true))
      if (b->IsPlayer() == player) return b;
    return nullptr;
  }
  void ExpectFirstMenu() {
    EXPECT_FALSE(TabButton(Tabs()->_deckUpgradeTab)->interactable());
    EXPECT_FALSE(TabButton(Tabs()->_baseUpgradeTab)->interactable());
    // The tap goes through the pointer as well, so the check covers what the button does and not
    // just its flag.
    Tap(TabButton(Tabs()->_deckUpgradeTab));
    EXPECT_FALSE(Find<DeckMenu>()->gameObject().activeSelf()) << "the deck waits for the first win";
  }
  // The guided first match up to the structure's placement.
  void PlayGuidedMatch() {
    Play();
    EXPECT_FLOAT_EQ(Find<CountdownTimer>()->StartTimeInSeconds, 30);
    AIManager* ai = Find<AIManager>();
    ASSERT_NE(ai, nullptr);
    // The brain may not be set yet when the scene opens, so wait for both the behaviour and its
    // brain before comparing.
    ASSERT_TRUE(h.StepUntil([&] { return ai->AIBrain && ai->AIBrain->Brain; }, 64 * 5));
    // The comparison is skipped when no tutorial brain is available; the rest of the guided match
    // must work either way.
    if (ai->TutorialBrain()) {
      EXPECT_EQ(ai->AIBrain->Brain, ai->TutorialBrain()) << "the first match plays the tutorial brain";
    }
    ASSERT_TRUE(StepToFreeze());
    EXPECT_TRUE(Drag()->IsActive()) << "frozen only after GameStartEvent";
    auto* camera = Find<CameraDragController>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->CanDrag) << "the camera waits for the tutorial's structure";
    engine::Transform* tile = TutorialManager::HintTarget(world());
    ASSERT_NE(tile, nullptr);
    // By now the hand has finished its slide and rests on the target, which is when its position
    // can be compared.
    h.Step(h.FramesFor(1.02));
    EXPECT_NEAR(Centre(*Hint()->Hand).x, ScreenOf(tile->position() + engine::Vector3{0, 0.3f, 0}).x, 2);
    DragCardTo(*FirstCard(), *tile);
    EXPECT_FALSE(Frozen());
    EXPECT_TRUE(camera->CanDrag);
  }
  // Ends the match by destroying one headquarters, then continues from the result panel.
  template <class Panel>
  void EndBy(bool playerWins) {
    // The side that loses is the opposite of the winner: EndBy<LevelWinPanel>(true) looks up the
    // headquarters with player == false and destroys that.
    BaseUnit* loser = Headquarters(!playerWins);
    ASSERT_NE(loser, nullptr);
    loser->GetHit(UnitHandle{}, 1e9f);
    Panel* panel = nullptr;
    // Find() also returns inactive objects, so a panel that merely exists is not enough; it has to
    // be visible in the hierarchy. The predicate stores the pointer for use after the wait.
    ASSERT_TRUE(h.StepUntil([&] { return (panel = Find<Panel>()) && panel->gameObject().activeInHierarchy(); }, 64 * 5));
    h.Step(h.FramesFor(5));
    panel->Continue();
    ASSERT_TRUE(h.StepUntil([&] { return SceneName() == Constants::MenuScene; }, 64 * 3));
    h.Step(2);
  }
};

TEST_F(FirstRun, AFreshSaveIsGuidedFromTheFirstMatchToTheFirstTwoUpgrades) {
  Boot();
  EXPECT_FALSE(Saved()["IsGameplayTutorialCompleted"]);
  ExpectFirstMenu();
  PlayGuidedMatch();
  EndBy<LevelWinPanel>(true);
  EXPECT_TRUE(Saved()["IsGameplayTutorialCompleted"]);
  EXPECT_FALSE(Saved()["IsDeckCardUpgradeTutorialCompleted"]);

  // The card step: 3.2 s of locks, then the deck tab and the first card's upgrade alone.
  EXPECT_EQ(EnabledButtons(), 0);
  // The 0.3 s on top of the delay makes sure the locks have given way to the two guided buttons.
  h.Step(h.FramesFor(TutorialManager::kDeckHandDelay + 0.3));
  EXPECT_EQ(EnabledButtons(), 2);
  // The home tab is not one of the two enabled buttons, so tapping it must change nothing.
  Tap(TabButton(Tabs()->_homeTab));
  EXPECT_FALSE(Find<DeckMenu>()->gameObject().activeSelf());
  Tap(TabButton(Tabs()->_deckUpgradeTab));
  ASSERT_TRUE(Find<DeckMenu>()->gameObject().activeSelf());
  DeckCard* card = Find<DeckMenu>()->DeckCards.front().Get();
  // Both values are taken before the tap, so the checks below measure the change and depend on no
  // fixed price or level.
  const int coins = Data().Coins, level = card->Unit->CurrentLevel();
  ASSERT_GE(coins, card->UpgradePrice) << "the first win pays for the first upgrade";
  Tap(card->UpgradeButton.Get());
  EXPECT_EQ(card->Unit->CurrentLevel(), level + 1);
  EXPECT_LT(Data().Coins, coins);
  EXPECT_TRUE(Saved()["IsDeckCardUpgradeTutorialCompleted"]);

  // The headquarters step follows at once.
  EXPECT_EQ(EnabledButtons(), 2);
  Tap(TabButton(Tabs()->_baseUpgradeTab));
  ASSERT_TRUE(Find<BaseMenu>()->gameObject().activeSelf());
  Tap(Find<BaseMenu>()->CoinGen.UpgradeButton.Get());
  // One read of the file serves the three checks: finishing the last step must keep the two
  // earlier flags.
  nlohmann::json saved = Saved();
  EXPECT_TRUE(saved["IsGameplayTutorialCompleted"]);
  EXPECT_TRUE(saved["IsDeckCardUpgradeTutorialCompleted"]);
  EXPECT_TRUE(saved["IsBaseUpgradeTutorialCompleted"]);
  EXPECT_EQ(EnabledButtons(), AllButtons());

  // The next match is an ordinary one: no freeze, no hint.
  Tap(TabButton(Tabs()->_homeTab));
  Play();
  // An ordinary match counts down from 120 seconds, the guided one from 30, so the start time
  // tells which kind was loaded.
  EXPECT_FLOAT_EQ(Find<CountdownTimer>()->StartTimeInSeconds, 120);
  h.Step(h.FramesFor(12));
  EXPECT_FALSE(Frozen());
  EXPECT_TRUE(Find<CameraDragController>()->CanDrag);
  EXPECT_FALSE(Hint()->IsRunning());
}

TEST_F(FirstRun, ALostFirstMatchIsPlayedAgain) {
  Boot();
  PlayGuidedMatch();
  EndBy<LevelLosePanel>(false);
  // Losing must not set the flag; it is what makes the next match a guided one again.
  EXPECT_FALSE(Saved()["IsGameplayTutorialCompleted"]);
  ExpectFirstMenu();
  EXPECT_EQ(EnabledButtons(), AllButtons()) << "no menu step starts";
  // The second round repeats the full set of checks, including the 30-second clock, the freeze and
  // the camera lock.
  PlayGuidedMatch();
}

}  // namespace
}  // namespace Quorvane
