/*
 * Drives the card hand with pointer events, touches and direct card presses, then checks where
 * units, resources and card visuals end up. Most cases build the world, set the resource amount
 * and step a frame so the cards take it in; those that place a building also announce the match
 * start first. A drag then ends over a tile or away from the map, and the outcome is read from the
 * hand, the drag controller and the createdUnits list. Deck entries are compared by pointer, while
 * a placed building is matched to its card by Id.
 */
#include <algorithm>

#include "HandFixture.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/Spawns/SpawnProgress.h"

namespace Quorvane::testing {
namespace {

using Hand = HandWorld;

// Compares pointers and not Ids, so deck entries with equal data stay distinct. The cast to int
// lets callers add the result to a bool when they sum up the places a unit is in.
int Count(const std::vector<engine::Handle<IMapUnit>>& list, IMapUnit* unit) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [unit](auto& u) { return u.Get() == unit; }));
}

// Six entries split into four on the panel, one in the preview and one left in the draw pile.
TEST_F(Hand, EveryDeckUnitIsInExactlyOnePlaceAfterTheDeal) {
  Build({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(hand->UnitsOnPanel().size(), 4u);
  EXPECT_EQ(hand->DeckUnits().size(), 1u);
  ASSERT_NE(hand->NextUnit(), nullptr);
  EXPECT_EQ(hand->_nextUnitCard->CurrentUnit(), hand->NextUnit());
  for (IMapUnit* unit : deck) {
    // The comparison adds 1 when the unit is in the preview. A lost unit gives 0 and one dealt
    // twice gives 2, so only a sum of 1 passes.
    int places = Count(hand->UnitsOnPanel(), unit) + Count(hand->DeckUnits(), unit) + (hand->NextUnit() == unit);
    EXPECT_EQ(places, 1) << unit->Id();
  }
  for (auto& card : hand->UnitCards()) EXPECT_TRUE(card->CanBeSelected());
}

TEST_F(Hand, FirstMatchDealsTheFirstEntriesInReverseAndOnlyTheFirstCardIsPressable) {
  Build({1, 1, 1, 1, 1, 1}, false);
  // Ten covers the cost of 1 on every card, so a refused press below can only come from the
  // tutorial lock.
  resources->PlayerResourceAmount = 10;
  h.Step();
  const auto& cards = hand->UnitCards();
  for (int k = 0; k < 4; ++k) {
    // Card 0 shows deck[3] and card 3 shows deck[0].
    EXPECT_EQ(cards[k]->MapUnit(), deck[3 - k]) << "card " << k;
    EXPECT_EQ(cards[k]->IsTutorialCard, k == 0);
    EXPECT_TRUE(cards[k]->IsStillInTutorial);
  }
  // The locked card is pressed first, because once card 0 is held a press on another card is
  // ignored anyway and would prove nothing.
  cards[1]->Press();
  EXPECT_FALSE(cards[1]->IsClicked());
  cards[0]->Press();
  EXPECT_TRUE(cards[0]->IsClicked());
  EXPECT_TRUE(drag->IsDraggingUnit());
}

TEST_F(Hand, ACardIsAffordableFromExactlyItsCost) {
  Build({3, 3, 3, 3, 3});
  struct Case {
    float amount;
    bool affordable;
  };
  // The bound is inclusive: with a cost of 3, an amount of 2.9 is refused and exactly 3 is enough.
  for (Case c : {Case{2.9f, false}, Case{3, true}, Case{7, true}, Case{0, false}}) {
    resources->PlayerResourceAmount = c.amount;
    h.Step();
    for (auto& card : hand->UnitCards()) {
      EXPECT_EQ(card->DoesHaveEnoughResource, c.affordable) << c.amount;
      In().PointerDown({10, 10});
      h.Step();
      card->Press();
      EXPECT_EQ(card->IsClicked(), c.affordable) << c.amount;
      // Lifting the finger ends the hold, which would otherwise block the press on the next card
      // in the loop.
      In().PointerUp({10, 10});
      h.Step();
    }
  }
}

TEST_F(Hand, CostLabelUsesTheShortestForm) {
  EXPECT_EQ(UnitCard::CostText(3), "3");
  EXPECT_EQ(UnitCard::CostText(2.5f), "2.5");
}

TEST_F(Hand, DroppingOnAFreePlayerTilePlacesTheBuildingPaysAndRefillsTheCard) {
  Build({2, 2, 2, 2, 2});
  StartMatch();
  resources->PlayerResourceAmount = 5;
  h.Step();
  UnitCard& card = *hand->UnitCards()[1];
  // Both pointers are read before the drag, because a successful drop moves the preview unit onto
  // the card and draws a new preview.
  IMapUnit* next = hand->NextUnit();
  IMapUnit* played = card.MapUnit();
  HexNodeBehaviour& tile = FreePlayerTile();
  DragCardTo(card, FingerOver(tile));
  // 5 minus the cost of 2 leaves 3, so the price is taken once.
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, 3);
  ASSERT_EQ(createdUnits.size(), 1u);
  ASSERT_TRUE(createdUnits[0]);
  EXPECT_TRUE(createdUnits[0]->IsPlayer());
  EXPECT_EQ(createdUnits[0]->Id(), played->Id());
  EXPECT_EQ(card.MapUnit(), next);
  EXPECT_FALSE(drag->IsDraggingUnit());
  // The refilled card comes back a frame later, growing in from nothing.
  h.Step();
  EXPECT_TRUE(card.gameObject().activeSelf());
  EXPECT_TRUE(card.CanBeSelected());
  // The placed unit went back to the draw pile before the new preview was drawn.
  int places = Count(hand->DeckUnits(), played) + (hand->NextUnit() == played);
  // Either place is accepted, but not both and not neither. With five entries the pile was empty
  // before the drop, four being on cards and one in the preview.
  EXPECT_EQ(places, 1);
}

TEST_F(Hand, ADropBeforeTheMatchStartsOrOffTheMapCostsNothingAndSendsTheCardHome) {
  Build({2, 2, 2, 2, 2});
  resources->PlayerResourceAmount = 5;
  h.Step();
  UnitCard& card = *hand->UnitCards()[0];
  IMapUnit* shown = card.MapUnit();
  // The tile is free and 5 covers the cost of 2, so the match not having started is the only thing
  // that refuses this drop.
  DragCardTo(card, FingerOver(FreePlayerTile()));
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, 5);
  EXPECT_TRUE(createdUnits.empty());
  EXPECT_EQ(card.MapUnit(), shown);
  // The two extra frames leave room for rounding when the flight time is turned into frames.
  h.Step(Frames(UnitCard::kReturnTime) + 2);
  EXPECT_TRUE(card.CanBeSelected());

  StartMatch();
  // Far off the map: nothing under the finger but the ground plane.
  DragCardTo(card, {5, 1900});
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, 5);
  EXPECT_TRUE(createdUnits.empty());
  EXPECT_TRUE(card.gameObject().activeSelf());
  EXPECT_EQ(card.transform().localScale().x, 1);
}

TEST_F(Hand, ARefilledCardPopsPastItsSizeThenSettlesAndAPressStopsIt) {
  Build({2, 2, 2, 2, 2});
  StartMatch();
  resources->PlayerResourceAmount = 10;
  h.Step();
  UnitCard& card = *hand->UnitCards()[1];
  DragCardTo(card, FingerOver(FreePlayerTile()));
  h.Step();
  // One frame after the refill the card has barely begun to grow, so its scale is still close to
  // zero.
  EXPECT_LT(card.transform().localScale().x, 0.1f);
  float peak = 0;
  // Steps one frame at a time through both phases to catch the largest scale. Frames may fall on
  // either side of the exact peak, hence the tolerance of 0.01 below.
  for (int i = 0; i < Frames(UnitCard::kSpawnGrowTime + UnitCard::kSpawnSettleTime) + 2; ++i) {
    h.Step();
    peak = std::max(peak, card.transform().localScale().x);
  }
  EXPECT_NEAR(peak, UnitCard::kSpawnPeakScale, 0.01f);
  EXPECT_FLOAT_EQ(card.transform().localScale().x, 1);
  EXPECT_EQ(card.Rect()->anchoredPosition(), card.HomePosition());

  // Pressed mid-spawn, the card keeps its pressed size.
  UnitCard& other = *hand->UnitCards()[2];
  DragCardTo(other, FingerOver(FreePlayerTile()));
  // Waits 0.2 seconds so that the press lands while the new card is still growing in.
  h.Step(Frames(0.2));
  In().PointerDown({10, 10});
  h.Step();
  other.Press();
  h.Step(Frames(0.5));
  // Had the pop gone on after the press, it would have kept overwriting the scale and carried it
  // past the dragged size.
  EXPECT_LT(other.transform().localScale().x, UnitCard::DraggedScale + 0.01f);
}

TEST_F(Hand, ACardDroppedOverTheHandFliesHomeInUnscaledTime) {
  Build({2, 2, 2, 2, 2});
  resources->PlayerResourceAmount = 5;
  // With the time scale at zero, anything that runs on scaled time stands still, so the card can
  // only get home on unscaled time.
  h.world().time().setTimeScale(0);
  h.Step();
  UnitCard& card = *hand->UnitCards()[0];
  In().PointerDown({10, 10});
  h.Step();
  card.Press();
  // The card is moved by hand while the finger stays at the press point, which gives the flight
  // 200 units to cover.
  card.Rect()->setAnchoredPosition(card.HomePosition() + engine::Vector2{0, 200});
  In().PointerUp({10, 10});
  h.Step();
  EXPECT_TRUE(card.gameObject().activeSelf());
  EXPECT_FALSE(card.CanBeSelected()) << "not pressable while it flies";
  EXPECT_NE(card.Rect()->anchoredPosition(), card.HomePosition());
  h.Step(Frames(UnitCard::kReturnTime) + 2);
  // Exact equality: the flight has to end on the home position itself, not merely near it.
  EXPECT_EQ(card.Rect()->anchoredPosition(), card.HomePosition());
  EXPECT_FLOAT_EQ(card.transform().localScale().x, 1);
  EXPECT_TRUE(card.CanBeSelected());
}

TEST_F(Hand, ATileOfTheOpponentIsRefused) {
  Build({2, 2, 2, 2, 2});
  StartMatch();
  resources->PlayerResourceAmount = 5;
  h.Step();
  HexNodeBehaviour* enemy = nullptr;
  // The fixture put every player tile into the player's available set, so a tile outside it
  // belongs to the opponent. The loop keeps the last one it meets.
  for (auto& n : graph->AllNodes)
    if (n && !graph->AvailableStructureHexNodes(true).Contains(*n)) enemy = n.Get();
  ASSERT_NE(enemy, nullptr);
  DragCardTo(*hand->UnitCards()[2], FingerOver(*enemy));
  EXPECT_TRUE(createdUnits.empty());
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, 5);
}

TEST_F(Hand, ASecondFingerCancelsTheDrag) {
  Build({2, 2, 2, 2, 2});
  StartMatch();
  resources->PlayerResourceAmount = 5;
  h.Step();
  UnitCard& card = *hand->UnitCards()[0];
  engine::Vector2 finger = FingerOver(FreePlayerTile());
  card.Press();
  In().TouchDown(0, finger);
  h.Step(2);
  // Shows that the drop would have been allowed, so the refusal below is due to the second finger.
  EXPECT_TRUE(drag->CanPlaceUnit());
  In().TouchDown(1, {20, 20});
  h.Step();
  EXPECT_FALSE(drag->IsDraggingUnit());
  // Asking for the unit directly after the cancel must fail too, although the first finger still
  // rests over a valid tile.
  EXPECT_FALSE(drag->TryCreateUnit());
  EXPECT_TRUE(createdUnits.empty());
}

TEST_F(Hand, FirstStructureOfTheFirstMatchFreesEveryCard) {
  Build({1, 1, 1, 1, 1, 1}, false);
  StartMatch();
  resources->PlayerResourceAmount = 10;
  // Half speed is set on purpose, so the scale of 1 checked after the placement must have been
  // written by the code under test.
  h.world().time().setTimeScale(0.5f);
  h.Step();
  // Card 0 is the only one that can be pressed while the hand is locked.
  DragCardTo(*hand->UnitCards()[0], FingerOver(FreePlayerTile()));
  ASSERT_EQ(createdUnits.size(), 1u);
  EXPECT_FLOAT_EQ(h.world().time().timeScale(), 1);
  for (auto& card : hand->UnitCards()) EXPECT_FALSE(card->IsStillInTutorial);
}

TEST_F(Hand, APressOnASecondCardWhileOneIsHeldIsIgnored) {
  Build({2, 2, 2, 2, 2});
  StartMatch();
  resources->PlayerResourceAmount = 10;
  h.Step();
  UnitCard& first = *hand->UnitCards()[0];
  UnitCard& second = *hand->UnitCards()[1];
  IMapUnit* played = first.MapUnit();
  first.Press();
  // Remembered so that the check after the second press can show that the dragged unit was not
  // swapped.
  IMapUnit* dragged = drag->CurrentUnit();
  second.Press();
  EXPECT_FALSE(second.IsClicked());
  // Waits out a whole return flight, so a second card wrongly sent flying by the ignored press
  // would have landed before it is checked.
  h.Step(Frames(UnitCard::kReturnTime) + 2);
  EXPECT_TRUE(second.CanBeSelected());
  EXPECT_EQ(hand->SelectedUnitCard(), &first);
  EXPECT_EQ(drag->CurrentUnit(), dragged);
  engine::Vector2 finger = FingerOver(FreePlayerTile());
  // The end of the drag is spelled out here because DragCardTo would press a card again.
  In().PointerMove(finger);
  h.Step(3);
  In().PointerUp(finger);
  h.Step();
  ASSERT_EQ(createdUnits.size(), 1u);
  EXPECT_EQ(createdUnits[0]->Id(), played->Id());
  EXPECT_FALSE(first.IsClicked());
}

TEST_F(Hand, UnitsThatWereNotPlacedGoBackToTheirPoolWithTheirBars) {
  Build({2, 2, 2, 2, 2});
  StartMatch();
  resources->PlayerResourceAmount = 10;
  h.Step();
  // Counted before the first drag, so bars that already exist are part of the baseline.
  const size_t healthBars = h.world().FindObjectsOfType<HealthBar>(true).size();
  const size_t spawnBars = h.world().FindObjectsOfType<SpawnProgress>(true).size();
  // Goes round the hand, cards 0, 1, 2, 3, 0 and so on. A bar left behind by each drag would make
  // the counts grow.
  for (int i = 0; i < 10; ++i) DragCardTo(*hand->UnitCards()[i % 4], {5, 1900});
  h.Step();
  EXPECT_TRUE(createdUnits.empty());
  EXPECT_EQ(h.world().FindObjectsOfType<HealthBar>(true).size(), healthBars);
  EXPECT_EQ(h.world().FindObjectsOfType<SpawnProgress>(true).size(), spawnBars);
}

TEST_F(Hand, ADeckAsLongAsTheHandLeavesAPlayedCardEmptyAndUnpressable) {
  Build({2, 2, 2, 2});
  StartMatch();
  resources->PlayerResourceAmount = 10;
  h.Step();
  EXPECT_EQ(hand->NextUnit(), nullptr) << "nothing left for the preview";
  UnitCard& card = *hand->UnitCards()[2];
  IMapUnit* played = card.MapUnit();
  DragCardTo(card, FingerOver(FreePlayerTile()));
  ASSERT_EQ(createdUnits.size(), 1u);
  // The card takes what the preview held before the placed unit came back, and with four entries
  // that was nothing.
  EXPECT_EQ(card.MapUnit(), nullptr);
  EXPECT_EQ(hand->NextUnit(), played) << "the placed unit is drawn into the preview";
  // Now three units are on the panel, one is in the preview and the draw pile is empty.
  for (IMapUnit* unit : deck) {
    int places = Count(hand->UnitsOnPanel(), unit) + Count(hand->DeckUnits(), unit) + (hand->NextUnit() == unit);
    EXPECT_EQ(places, 1) << unit->Id();
  }
  card.Press();
  EXPECT_FALSE(card.IsClicked());
}

TEST_F(Hand, AFirstMatchWithADeckShorterThanTheHandStillDealsEntryHMinus1MinusK) {
  Build({1, 1, 1}, false);
  const auto& cards = hand->UnitCards();
  // Card k asks for deck[3 - k]. Card 0 would need deck[3], which a deck of three does not have,
  // so it stays empty while card 1 gets deck[2].
  EXPECT_EQ(cards[0]->MapUnit(), nullptr);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(cards[k]->MapUnit(), deck[3 - k]) << "card " << k;
  EXPECT_TRUE(cards[1]->IsTutorialCard) << "the first dealt card is the one to play";
}

TEST_F(Hand, CardsTheFirstMatchLocksLookUnpressable) {
  Build({1, 1, 1, 1, 1, 1}, false);
  // The fixture's cards carry no mask, so each gets an inactive one before the step that updates
  // its look.
  for (auto& card : hand->UnitCards()) {
    engine::Object& mask = h.world().CreateObject("GrayscaleMask", &card->transform());
    mask.SetActive(false);
    card->_grayscaleMask = mask;
  }
  resources->PlayerResourceAmount = 10;
  h.Step();
  const auto& cards = hand->UnitCards();
  for (int k = 0; k < 4; ++k) {
    // Every card is affordable, so an active mask can only stand for the tutorial lock.
    EXPECT_TRUE(cards[k]->DoesHaveEnoughResource);
    EXPECT_EQ(cards[k]->_grayscaleMask->activeSelf(), k != 0) << "card " << k;
  }
}

}  // namespace
}  // namespace Quorvane::testing
