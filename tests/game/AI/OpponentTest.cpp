// The computer opponent on a small map: saving up, where it builds, retries, and the match end.
#include <gtest/gtest.h>

#include "../Structures/StructureFixture.h"
#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/AI/AIManager.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"

namespace Quorvane::testing {
namespace {

constexpr int kCols = 4, kRows = 4;

// Tests call Start, set AIResourceAmount and then call GameStart. Start has to come first, since
// it creates the brain and the seed building that the counters below subtract.
struct Opponent : StructureWorld {
  AIBrainBehaviour* brain = nullptr;
  AIManager* manager = nullptr;

  // A brain with one card, the map opened and the brain handed the map through the manager.
  void Start(AIDeck::Card card, float idle = 1.0f) {
    // The pool is made under the card's own Id before the brain exists, so whatever the brain
    // draws can be taken from it.
    if (card.IsStructure)
      StructurePool(false, Building(card.Id, TowerProps()), 4);
    else
      WalkerPool(false, card.Id, 4);
    engine::Object& o = h.world().CreateObject("AIBrain");
    brain = &o.AddComponent<AIBrainBehaviour>();
    // Equal bounds make the drawn wait exactly idle, so tests can count frames against it; the
    // one-card deck likewise fixes which card is chosen.
    brain->_idleMin = brain->_idleMax = idle;
    brain->AIDeck.Units = {card};
    scope->Inject(o);
    manager = &h.world().CreateObject("AIManager").AddComponent<AIManager>();
    manager->AIBrain = brain;
    // The manager is injected before MapCreateEvent is published below, so that it can receive the
    // map and pass it to the brain.
    scope->Inject(manager->gameObject());
    Open(StructureGrid(kCols, kRows));
    Broker<MapCreateEvent>().Publish(MapCreateEvent(graph));
    // One opponent building already stands, so its neighbours are building space.
    Place(StructurePool(false, Building("Seed", TowerProps()), 1), false, Tile(At(kRows, 1, 3)));
    // A failed ASSERT here leaves only Start; the calling test would carry on.
    ASSERT_EQ(manager->Graph(), graph);
  }

  void GameStart() { Broker<GameStartEvent>().Publish({}); }
  // The opponent's units in play, the seed building aside.
  int AIChildren() const { return static_cast<int>(aiUnits->transform().childCount()) - 1; }
  // The seed is left out, so 0 means the brain has built nothing. The cast comes before the
  // subtraction, so an empty list gives -1 and not a huge unsigned number.
  int PlacedStructures() const { return static_cast<int>(graph->EnemyStructureHexNodes.size()) - 1; }
};

AIDeck::Card Tower(float cost) { return {"Tower", true, cost, 0}; }
AIDeck::Card Soldier(float cost) { return {"Soldier", false, cost, 0}; }

TEST_F(Opponent, WaitsForTheMatchStartThenBuildsWhenTheResourceCoversTheCard) {
  Start(Tower(5));
  // Plenty for the card, so only the missing start event can be holding the brain back.
  resources->AIResourceAmount = 100;
  h.Step(30);
  EXPECT_FALSE(brain->IsGameStarted());
  EXPECT_EQ(PlacedStructures(), 0);

  // Half a unit short of the cost of 5: the card gets selected but not placed.
  resources->AIResourceAmount = 4.5f;
  GameStart();
  h.Step(30);
  EXPECT_TRUE(brain->IsUnitSelected());
  EXPECT_EQ(PlacedStructures(), 0) << "saves up rather than building on credit";

  resources->AIResourceAmount = 5;  // exactly the cost
  h.Step(3);
  ASSERT_EQ(PlacedStructures(), 1);
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, 0);
  HexNodeBehaviour* built = graph->EnemyStructureHexNodes.front().Get();
  ASSERT_NE(built, nullptr);
  EXPECT_FALSE(built->IsPlayerNode);
  // One message for one build; the seed put down in Start adds none.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "create"), 1);
}

TEST_F(Opponent, IdlesForItsDrawnTimeBetweenPlacements) {
  Start(Tower(1), 2.0f);
  resources->AIResourceAmount = 100;
  GameStart();
  // The first placement does not wait out the 2 s idle time; three steps are enough.
  h.Step(3);
  ASSERT_EQ(PlacedStructures(), 1);
  EXPECT_FLOAT_EQ(brain->IdleWaitTime(), 2.0f);
  // The two spans end at about 1.8 s and 2.2 s, on either side of the 2 s wait, with room for the
  // frames already stepped.
  h.Step(Frames(1.8));
  EXPECT_EQ(PlacedStructures(), 1);
  h.Step(Frames(0.4));
  EXPECT_EQ(PlacedStructures(), 2);
  // Two towers at 1 each from 100.
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, 98);
}

TEST_F(Opponent, PlacesBattleUnitsOnItsBuildingTilesAndPaysForThem) {
  Start(Soldier(3));
  resources->AIResourceAmount = 3;
  GameStart();
  h.Step(3);
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, 0);
  ASSERT_EQ(AIChildren(), 1);
  // Child 0 is the seed building, so the new unit is child 1.
  BattleUnit* unit = aiUnits->transform().GetChild(1).gameObject().GetComponent<BattleUnit>();
  ASSERT_NE(unit, nullptr);
  EXPECT_FALSE(unit->IsPlayer());
}

TEST_F(Opponent, RetriesWithTheSameCardWhileNoTileIsFree) {
  Start(Tower(1), 0.1f);
  resources->AIResourceAmount = 1000;
  GameStart();
  // Fills every tile it may build on; then it keeps trying, paying nothing more.
  h.Step(Frames(10));
  // Ten seconds at 0.1 s a try is far more attempts than the map's 16 tiles need, and 1000 covers
  // them all, so only the lack of tiles can stop it.
  const int placed = PlacedStructures();
  EXPECT_GT(placed, 0);
  EXPECT_TRUE(graph->AvailableEnemyStructureHexNodesList().empty());
  const float left = resources->AIResourceAmount;
  h.Step(Frames(2));
  EXPECT_EQ(PlacedStructures(), placed);
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, left);
  // The card stays selected through the failed tries, so the brain does not draw another.
  EXPECT_TRUE(brain->IsUnitSelected());
}

// The parameter picks the ending: true for won, false for lost. The leading :: is needed because a
// bare testing would name Quorvane::testing here.
struct MatchEnd : Opponent, ::testing::WithParamInterface<bool> {};

TEST_P(MatchEnd, NothingIsPlacedOrPaidAfterwards) {
  Start(Tower(5));
  // With nothing to spend, the brain is still waiting to afford its card when the match ends, so
  // the event has to cancel an attempt under way.
  resources->AIResourceAmount = 0;
  GameStart();
  h.Step(5);
  if (GetParam())
    Broker<GameWonEvent>().Publish({});
  else
    Broker<GameLostEvent>().Publish({});
  // Paid in only after the end: an attempt that survived the event would now build and bring this
  // down to 45.
  resources->AIResourceAmount = 50;
  h.Step(Frames(3));
  EXPECT_FALSE(brain->IsGameStarted());
  EXPECT_EQ(PlacedStructures(), 0);
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, 50);
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, MatchEnd, ::testing::Bool());

TEST_F(Opponent, DestroyingTheBrainEndsItsPendingAttempt) {
  Start(Tower(5));
  GameStart();
  h.Step(3);
  h.world().Destroy(brain->gameObject());
  // Lets the destruction go through before the money arrives. From here on brain must not be
  // dereferenced.
  h.Step(1);
  resources->AIResourceAmount = 50;
  h.Step(5);
  EXPECT_EQ(PlacedStructures(), 0);
}

TEST_F(Opponent, ANewMapDuringAnAttemptLeavesItFreeToChooseAgain) {
  Start(Tower(5));
  resources->AIResourceAmount = 0;
  GameStart();
  h.Step(5);
  ASSERT_TRUE(brain->IsUnitSelected()) << "saving up for its card";
  Broker<MapCreateEvent>().Publish(MapCreateEvent(graph));
  // Checked without a step in between: the selection is cleared while the event is being
  // published.
  EXPECT_FALSE(brain->IsUnitSelected());
  resources->AIResourceAmount = 5;
  // No second GameStart is sent, so the new map must leave the match running for the brain to
  // select and build again.
  h.Step(5);
  EXPECT_EQ(PlacedStructures(), 1);
}

TEST_F(Opponent, ABuildingThatCouldNotBePlacedGoesBackToItsPoolAndItTriesAgain) {
  Start(Tower(1), 0.1f);
  // No tile answers the building's downward ray: every placement fails.
  for (auto& n : graph->AllNodes)
    if (n)
      for (engine::Collider* c : n->gameObject().GetComponentsInChildren<engine::Collider>()) c->setEnabled(false);
  // Counted after Start and before any attempt, so only bars left over from failed placements
  // could raise it.
  const size_t bars = h.world().FindObjectsOfType<HealthBar>(true).size();
  resources->AIResourceAmount = 100;
  GameStart();
  // Time for about 20 failed tries, so even one bar lost per try would show clearly.
  h.Step(Frames(2));
  EXPECT_EQ(PlacedStructures(), 0);
  // A failed placement must leave the full amount, whatever the number of tries.
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, 100);
  EXPECT_TRUE(brain->IsUnitSelected()) << "still trying, every 0.1 s";
  EXPECT_EQ(h.world().FindObjectsOfType<HealthBar>(true).size(), bars) << "no bar left behind by a lost copy";
}

}  // namespace
}  // namespace Quorvane::testing
