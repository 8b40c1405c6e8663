/*
 * Checks the popup that shows an arena's reward cards: which rewards get a card, how the cards
 * appear in turn, and that showing it again replaces them. WithRewards needs the menu entered
 * first, because it adds units to the active scene and swaps the first arena's props.
 */
#include <gtest/gtest.h>

#include "../Deck/StubMapUnit.h"
#include "ArenaSystem/UnlockedCardsPopup.h"
#include "MenuFixture.h"
#include "Menu/Deck/DeckCard.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {
namespace {

struct UnlockedCardsTest : testing::MenuFixture {
  UnlockedCardsPopup& Popup() { return *h.world().FindObjectOfType<UnlockedCardsPopup>(true); }
  // The first arena's rewards: three units of the scene and one id no unit carries.
  void WithRewards() {
    for (const char* id : {"Knight", "Catapult", "Giant"}) {
      auto& o = h.world().CreateObjectIn(*h.world().activeScene(), std::string("Unit_") + id);
      o.AddComponent<testing::StubMapUnit>().id = id;
    }
    // Changes a copy and swaps it in, so the props that were loaded keep their own rewards.
    auto props = std::make_shared<ArenaProps>(*Arenas()._arenaProps[0]);
    props->Rewards = {"Knight", "Ghost", "Catapult", "Giant"};
    Arenas()._arenaProps[0] = props;
  }
  float Scale(size_t k) { return Popup().Cards[k]->transform().localScale().x; }
};

TEST_F(UnlockedCardsTest, CardsOfTheArenaPopInOneAfterAnotherAndReopeningReplacesThem) {
  Enter();
  WithRewards();
  Popup().Show();
  ASSERT_EQ(Popup().Cards.size(), 3u) << "the entry without a unit is skipped";
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(Scale(k), 0);
    EXPECT_EQ(Popup().Cards[k]->GetComponent<engine::CanvasGroup>()->alpha(), 0);
  }
  // Waits for the first card to start, so the next times are relative to it. 0.08 s later the
  // second card has begun at 0.07 s, while the third is not due until 0.14 s.
  ASSERT_TRUE(h.StepUntil([&] { return Scale(0) > 0; }, 30));
  EXPECT_EQ(Scale(1), 0) << "the second card starts 0.07 s later";
  EXPECT_EQ(Scale(2), 0);
  h.Step(h.FramesFor(0.08));
  EXPECT_GT(Scale(1), 0);
  EXPECT_EQ(Scale(2), 0);
  h.Step(h.FramesFor(1));
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(Scale(k), 1);
    EXPECT_FLOAT_EQ(Popup().Cards[k]->GetComponent<engine::CanvasGroup>()->alpha(), 1);
  }
  Popup().Show();
  h.Step();
  EXPECT_EQ(Popup().Cards.size(), 3u);
  // Counts the children as well as the list: 6 would mean that the first showing's cards were
  // still under the parent.
  EXPECT_EQ(Popup()._cardsParent->transform().childCount(), 3);
  Popup().Hide();
  EXPECT_FALSE(Popup().gameObject().activeSelf());
}

}  // namespace
}  // namespace Quorvane
