/*
 * Checks the two guided upgrade steps in the menu and the locks that go with them. A test boots
 * once, then ReopenMenu() edits the save's flags and loads the menu again, and those flags decide
 * which step starts. Counting enabled buttons shows the lock state: none during the card step's
 * delay, two while a step waits for its tap, the full number once the steps are over. Masks and
 * hand icons are checked alongside, since they have to move with the locks from tab to tab and
 * then to the opened panel.
 */
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/TabNavigatorPanel.h"
#include "TutorialRun.h"
#include "TutorialSystem/TutorialButtonController.h"
#include "TutorialSystem/TutorialManager.h"
#include "engine/ui/image.h"

namespace Quorvane {
namespace {

// Asks for visibility through the whole parent chain, so an icon that is switched on inside a
// closed tab does not count. A null pointer counts as not shown.
bool Shown(const engine::RectTransform* rect) { return rect && rect->gameObject().activeInHierarchy(); }
bool Shown(const engine::Handle<engine::Object>& object) { return object && object->activeInHierarchy(); }
bool Shown(const engine::Handle<engine::RectTransform>& rect) { return Shown(rect.Get()); }

struct MenuStages : testing::TutorialRun {
  TabNavigatorPanel* Tabs() { return Find<TabNavigatorPanel>(); }
  TutorialButtonController* Locks() { return Find<TutorialButtonController>(); }
  DeckCard* GuidedCard() { return Find<DeckMenu>()->DeckCards.front().Get(); }
  engine::Button* CoinGenUpgrade() { return Find<BaseMenu>()->CoinGen.UpgradeButton.Get(); }
  engine::Button* Button(const engine::RectTransform* tab) { return tab->gameObject().GetComponent<engine::Button>(); }

  // After the first win: the card step is due, with nothing to pay for any upgrade.
  void OpenAfterFirstWin() {
    Boot();
    // Coins and gems are zeroed to show that the steps end on the tap itself, whether or not the
    // upgrade can be paid.
    ReopenMenu([](GameData& d) {
      d.IsGameplayTutorialCompleted = true;
      d.Coins = 0;
      d.Gems = 0;
    });
  }
};

TEST_F(MenuStages, TheCardStepLocksEveryButtonForItsHandDelayThenLeavesOnlyItsOwn) {
  OpenAfterFirstWin();
  ASSERT_NE(Locks(), nullptr);
  ASSERT_NE(TutorialManager::Instance, nullptr);
  EXPECT_TRUE(Data().IsGameplayTutorialCompleted);
  EXPECT_EQ(SceneName(), "MenuScene");
  // Guards the counts below: with hardly any buttons in the scene, zero or two enabled would prove
  // little.
  ASSERT_GT(AllButtons(), 10);
  EXPECT_EQ(EnabledButtons(), 0);
  // The 3.2 s run from the menu's creation, two frames ago.
  h.Step(h.FramesFor(TutorialManager::kDeckHandDelay) - 4);
  EXPECT_EQ(EnabledButtons(), 0);
  EXPECT_FALSE(Shown(Tabs()->DeckHandIcon()));
  EXPECT_FALSE(Shown(Tabs()->DeckMask));
  // For a delay of N frames, two had passed on opening and N - 4 followed, which is two short;
  // three more end one frame past it.
  h.Step(3);
  EXPECT_TRUE(Shown(Tabs()->DeckHandIcon()));
  // Checked with activeSelf() because its parent is still closed, so Shown() would be false here.
  EXPECT_TRUE(Locks()->HandIconInDeckUpgrade->gameObject().activeSelf()) << "inside the closed deck tab";
  EXPECT_TRUE(Shown(Tabs()->DeckMask));
  EXPECT_EQ(EnabledButtons(), 2);
  EXPECT_TRUE(Button(Tabs()->_deckUpgradeTab.Get())->enabled());
  EXPECT_TRUE(GuidedCard()->UpgradeButton->enabled());
  h.Step(h.FramesFor(0.25));
  EXPECT_NEAR(Tabs()->DeckDimmer->alpha(), 0.917f, 1e-3f);

  // Other buttons ignore presses: the home tab stays closed over the deck tab.
  Tap(Button(Tabs()->_shopTab.Get()));
  EXPECT_TRUE(Shown(Tabs()->DeckMask));
  EXPECT_FALSE(Find<DeckMenu>()->gameObject().activeSelf());
}

TEST_F(MenuStages, AnUnpaidCardUpgradeEndsItsStepAndTheHeadquartersStepFollowsAtOnce) {
  OpenAfterFirstWin();
  // Skips past the delay, after which the deck tab accepts taps.
  h.Step(h.FramesFor(TutorialManager::kDeckHandDelay + 0.3));
  Tap(Button(Tabs()->_deckUpgradeTab.Get()));
  ASSERT_TRUE(Find<DeckMenu>()->gameObject().activeSelf());
  EXPECT_FALSE(Shown(Tabs()->DeckMask)) << "the tab's mask goes when the tab opens";
  EXPECT_FALSE(Shown(Tabs()->DeckHandIcon()));
  EXPECT_TRUE(Shown(Find<DeckMenu>()->TutorialMask));
  DeckCard* card = GuidedCard();
  ASSERT_LT(0, card->UpgradePrice) << "a price the player cannot pay";
  // With no coins the button would normally refuse a press; the step has to keep it pressable or
  // the player would be stuck.
  EXPECT_TRUE(card->UpgradeButton->interactable()) << "still pressable during the step";
  const int level = card->Unit->CurrentLevel();

  Tap(card->UpgradeButton.Get());
  EXPECT_EQ(card->Unit->CurrentLevel(), level) << "nothing was paid";
  EXPECT_EQ(Data().Coins, 0);
  EXPECT_TRUE(Saved()["IsDeckCardUpgradeTutorialCompleted"]);
  // The card step must save its own flag and leave the next one alone.
  EXPECT_FALSE(Saved()["IsBaseUpgradeTutorialCompleted"]);
  EXPECT_FALSE(Shown(Locks()->HandIconInDeckUpgrade));
  EXPECT_FALSE(Shown(Find<DeckMenu>()->TutorialMask));
  EXPECT_TRUE(Shown(Tabs()->BaseHandIcon()));
  EXPECT_TRUE(Shown(Tabs()->BaseMask));
  EXPECT_EQ(EnabledButtons(), 2);
  // With its step over, the button falls back to what the player can afford, which is nothing at
  // zero coins.
  EXPECT_FALSE(card->UpgradeButton->interactable()) << "pressable only while its step runs";

  Tap(Button(Tabs()->_baseUpgradeTab.Get()));
  EXPECT_FALSE(Shown(Tabs()->BaseMask));
  EXPECT_TRUE(Shown(Find<BaseMenu>()->TutorialMask));
  EXPECT_TRUE(Shown(Locks()->HandIconInBaseUpgrade));
  Tap(CoinGenUpgrade());
  EXPECT_TRUE(Saved()["IsBaseUpgradeTutorialCompleted"]);
  // The step is saved as completed although the upgrade's progress stays at 0.
  EXPECT_EQ(Saved()["CurrentBaseCoinGenProgress"], 0) << "without gems nothing is bought";
  EXPECT_FALSE(Shown(Locks()->HandIconInBaseUpgrade));
  EXPECT_FALSE(Shown(Find<BaseMenu>()->TutorialMask));
  EXPECT_EQ(EnabledButtons(), AllButtons()) << "every button of the scene is back";
}

TEST_F(MenuStages, ALaterVisitStartsWhicheverStepTheFlagsCallFor) {
  Boot();
  EXPECT_EQ(EnabledButtons(), AllButtons()) << "a fresh save locks no button in the menu";
  // The headquarters step has no delay to wait out: its hand, mask and two buttons are there
  // within the two frames that ReopenMenu() steps.
  ReopenMenu([](GameData& d) { d.IsGameplayTutorialCompleted = d.IsDeckCardUpgradeTutorialCompleted = true; });
  EXPECT_TRUE(Shown(Tabs()->BaseHandIcon()));
  EXPECT_TRUE(Shown(Tabs()->BaseMask));
  EXPECT_FALSE(Shown(Tabs()->DeckMask));
  EXPECT_EQ(EnabledButtons(), 2);
  // Adds the last flag to the two set before, which are still in the data.
  ReopenMenu([](GameData& d) { d.IsBaseUpgradeTutorialCompleted = true; });
  // Four seconds outlast the card step's 3.2 s delay, so a step that wrongly started late would
  // show up here.
  h.Step(h.FramesFor(4));
  EXPECT_EQ(EnabledButtons(), AllButtons());
  EXPECT_FALSE(Shown(Tabs()->BaseMask));
  EXPECT_FALSE(Shown(Tabs()->BaseHandIcon()));
}

}  // namespace
}  // namespace Quorvane
