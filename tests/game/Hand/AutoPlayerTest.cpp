/*
 * Lets the automated player play a real hand layout and checks what reaches the map: cards are
 * dragged when they can be paid for, after the match has started, and onto the tile a tutorial
 * hint points at. BuildLaidOut takes the world made by the base fixture and swaps in the laid-out
 * hand. One test moves the pointer itself to check which card is on top.
 */
#include "Gameplay/InputModule/AutoPlayer.h"
#include "Gameplay/InputModule/AutoPlayerScreen.h"
#include "Gameplay/UI/DragPanel/CardHandBuilder.h"
#include "HandFixture.h"
#include "TutorialSystem/GameplayTutorialPanel.h"
#include "Core/UI/UiFactory.h"
#include "engine/ui/canvas_system.h"

namespace Quorvane::testing {
namespace {

// The battle's own hand layout, played by the automated player through pointer events only.
struct AutoPlay : HandWorld {
  CardHandBuilder::Built built;
  AutoPlayer* autoPlayer = nullptr;
  engine::RectTransform* hud = nullptr;

  void BuildLaidOut(const std::vector<float>& costs) {
    Build(costs);
    hud = &UiFactory::Canvas(*battle, "BattleCanvas");
    built = CardHandBuilder::Build(*battle, *hud);
    // Takes over the deck manager of the hand that Build made, so both must be alive here; the old
    // hand is destroyed further down, leaving a single hand to play.
    built.hand->_playerDeckManager = hand->_playerDeckManager;
    built.hand->_gameResourceManager = resources;
    scope->Inject(built.hand->gameObject());
    // Published once the new hand has been injected, so that it can receive the map.
    Broker<MapCreateEvent>().Publish(MapCreateEvent(graph));
    h.world().Destroy(hand->gameObject());
    autoPlayer = &AutoPlayer::Create(h.world());
    h.Step();
  }
};

TEST_F(AutoPlay, PlacesAffordableCardsOnFreePlayerTilesThroughThePointer) {
  BuildLaidOut({2, 2, 2, 2, 2, 2});
  StartMatch();
  // Pays for two cards at a cost of 2, which gives two units and leaves 0.
  resources->PlayerResourceAmount = 4;
  h.Step(Frames(6));
  // A lower bound, as a drag may end without placing a card.
  EXPECT_GE(autoPlayer->DragsStarted(), 2);
  ASSERT_EQ(createdUnits.size(), 2u);
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, 0);
  for (auto& unit : createdUnits) {
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->IsPlayer());
  }
  // Nothing is affordable any more: the player waits.
  int started = autoPlayer->DragsStarted();
  h.Step(Frames(4));
  EXPECT_EQ(autoPlayer->DragsStarted(), started);
}

TEST_F(AutoPlay, AHeldCardIsDrawnAndHitAboveTheOtherCards) {
  BuildLaidOut({2, 2, 2, 2, 2});
  // The match is not started, so the automated player starts no drags while the test handles the
  // card itself.
  resources->PlayerResourceAmount = 10;
  h.Step();
  UnitCard& held = *built.hand->UnitCards()[0];
  UnitCard& next = *built.hand->UnitCards()[1];
  engine::Vector2 over = AutoPlayerScreen::Centre(*next.Rect());
  auto& canvases = h.world().Service<engine::CanvasSystem>();
  In().PointerDown({10, 10});
  h.Step();
  held.Press();
  held.OnDrag();
  // Lays the held card over its neighbour, so both cover the probed point and the raycast tells
  // which is on top.
  held.Rect()->setAnchoredPosition(next.HomePosition());
  h.Step();
  EXPECT_EQ(canvases.Raycast(over), &held.gameObject());
  In().PointerUp({10, 10});
  // Waits out the card's return home before laying it over the neighbour again, this time without
  // a press.
  h.Step(Frames(UnitCard::kReturnTime) + 2);
  held.Rect()->setAnchoredPosition(next.HomePosition());
  h.Step();
  EXPECT_EQ(canvases.Raycast(over), &next.gameObject()) << "at rest the card is one of the hand again";
}

TEST_F(AutoPlay, WaitsForTheMatchToStart) {
  BuildLaidOut({2, 2, 2, 2, 2});
  // Plenty for several cards, so cost cannot be what holds the player back.
  resources->PlayerResourceAmount = 10;
  h.Step(Frames(4));
  EXPECT_EQ(autoPlayer->DragsStarted(), 0);
  EXPECT_TRUE(createdUnits.empty());
}

TEST_F(AutoPlay, PutsTheFirstCardOnTheTileTheHintShows) {
  BuildLaidOut({2, 2, 2, 2, 2});
  engine::RectTransform& hintHand = UiFactory::Rect(*hud, "HintHand", {0.5f, 0.5f}, {0, 0}, {90, 90});
  auto& hint = battle->CreateObject("GameplayTutorialPanel").AddComponent<GameplayTutorialPanel>();
  hint.Hand = &hintHand;
  StartMatch();
  h.Step();
  // The last free tile of the player's: not where a first pick of the list would go.
  HexNodeBehaviour* target = nullptr;
  for (auto& n : graph->AvailablePlayerStructureHexNodesList())
    if (n && n->UnitsOnHex.empty()) target = n.Get();
  ASSERT_NE(target, nullptr);
  UnitCard* first = built.hand->UnitCards()[0].Get();
  ASSERT_TRUE(first && first->MapUnit());
  // Copied before the card is played, as the card may show something else afterwards.
  const std::string shownCard = first->MapUnit()->Id();
  hint.ShowDrag(&target->transform(), engine::Vector3{0, 0.3f, 0}, true, 1.0f, 0.4f);
  // Enough for exactly one card, so the single unit created must be the hinted one.
  resources->PlayerResourceAmount = 2;
  h.Step(Frames(6));
  ASSERT_EQ(createdUnits.size(), 1u);
  ASSERT_TRUE(createdUnits[0]);
  EXPECT_EQ(createdUnits[0]->Id(), shownCard);
  EXPECT_FALSE(target->UnitsOnHex.empty()) << "the card went onto another tile";
}

}  // namespace
}  // namespace Quorvane::testing
