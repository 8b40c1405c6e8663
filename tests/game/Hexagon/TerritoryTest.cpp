// Building space, capture and the territory counts.
#include <gtest/gtest.h>

#include <cmath>

#include "HexFixture.h"

namespace Quorvane::testing {
namespace {

constexpr int kCols = 5, kRows = 6;  // rows 0-2 the player's, 3-5 the opponent's

// The loop only looks from the list to the set, so a tile left over in the set has to show up as a
// difference in size. A failed ASSERT leaves this helper only; the calling test goes on.
void ExpectInStep(const HexNodeSet& s) {
  ASSERT_EQ(s.List().size(), s.Set().size());
  for (const auto& h : s.List()) EXPECT_TRUE(s.Set().count(h.Get())) << "a listed tile is missing from the set";
}

struct Territory : HexWorld {
  void SetUp() override {
    // The base must run first, because it creates the battle scene and the services under which
    // the map is loaded.
    HexWorld::SetUp();
    Open(GridMap(kCols, kRows));
  }
  HexNodeSet& Available(bool player) { return graph->AvailableStructureHexNodes(player); }
  // An own neighbour of tile that has no building, across some edge.
  int EdgeTo(HexNodeBehaviour& from, HexNodeBehaviour& to) {
    // Gives the index of the first edge of from that leads to to, or -1 when the tiles do not
    // touch, so callers test for >= 0.
    for (int j = 0; j < 6; ++j)
      if (from.Neighbour(j) == &to) return j;
    return -1;
  }
};

TEST_F(Territory, BuildingsTurnOwnNeighboursIntoBuildingSpaceAndBackListAndSetInStep) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  HexNodeBehaviour& b = Tile(At(kRows, 2, 0));
  // A tile next to both a and b.
  HexNodeBehaviour* both = nullptr;
  // Takes the first neighbour of a on the player's side that also touches b. This tile will be
  // counted by two buildings at once.
  for (int j = 0; j < 6 && !both; ++j)
    if (HexNodeBehaviour* n = a.Neighbour(j); n && n != &b && n->IsPlayerNode && EdgeTo(*n, b) >= 0) both = n;
  ASSERT_NE(both, nullptr);

  a.AddStructureToGraph(true);
  ExpectInStep(Available(true));
  for (int j = 0; j < 6; ++j)
    if (HexNodeBehaviour* n = a.Neighbour(j); n && n->IsPlayerNode) {
      EXPECT_TRUE(Available(true).Contains(*n)) << "tile " << n->Id;
      // The count is the number of neighbouring buildings, so a single building gives each of
      // these tiles 1.
      EXPECT_EQ(n->NeighbourStructureCount, 1);
    }
  EXPECT_FALSE(Available(true).Contains(a));
  EXPECT_TRUE(Available(false).empty());

  b.AddStructureToGraph(true);
  ExpectInStep(Available(true));
  EXPECT_EQ(both->NeighbourStructureCount, 2);
  // Tile b was building space next to a until it received its own building.
  EXPECT_FALSE(Available(true).Contains(b));
  ASSERT_EQ(graph->PlayerStructureHexNodes.size(), 2u);

  // The shared tile drops from 2 neighbouring buildings to 1 and stays available, which a plain
  // removal of all of a's neighbours would get wrong.
  a.RemoveStructureFromGraph(true);
  ExpectInStep(Available(true));
  EXPECT_TRUE(Available(true).Contains(*both)) << "still next to b";
  EXPECT_TRUE(Available(true).Contains(a)) << "the old building tile borders b";
  EXPECT_EQ(graph->PlayerStructureHexNodes.size(), 1u);

  b.RemoveStructureFromGraph(true);
  ExpectInStep(Available(true));
  // With the last building gone the count is back at zero, and no building space may remain.
  EXPECT_FALSE(Available(true).Contains(*both));
  EXPECT_TRUE(Available(true).empty());
  EXPECT_TRUE(graph->PlayerStructureHexNodes.empty());
}

TEST_F(Territory, ASecondBuildingOnOneTileIsIgnoredWithAWarning) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  // Walls and pool size are noted after the first building, so the repeated call must leave both
  // as they are.
  size_t walls = a.WallInstances.size();
  int pooled = graph->GetWallPool()->CountAll();
  a.AddStructureToGraph(true);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "already carries a building"), 1);
  EXPECT_EQ(graph->PlayerStructureHexNodes.size(), 1u);
  EXPECT_EQ(a.WallInstances.size(), walls);
  EXPECT_EQ(graph->GetWallPool()->CountAll(), pooled) << "no second set of walls";
  ExpectInStep(Available(true));
}

TEST_F(Territory, TilesThatMayNotCarryBuildingsNeverBecomeBuildingSpace) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  HexNodeBehaviour* rocky = a.Neighbour(4);  // toward the opponent
  ASSERT_NE(rocky, nullptr);
  // Set before the building is added, because that is when the neighbours are considered as
  // building space.
  rocky->CanHaveStructure = false;
  a.AddStructureToGraph(true);
  EXPECT_FALSE(Available(true).Contains(*rocky));

  // The same tile taken by the opponent next to an opponent's building, then taken back.
  HexNodeBehaviour* enemyBuilding = nullptr;
  for (int j = 0; j < 6 && !enemyBuilding; ++j)
    if (HexNodeBehaviour* n = rocky->Neighbour(j); n && !n->IsPlayerNode) enemyBuilding = n;
  ASSERT_NE(enemyBuilding, nullptr);
  // The building stands there before the capture, so the taken tile borders one of its new owner's
  // and only the CanHaveStructure flag keeps it out.
  enemyBuilding->AddStructureToGraph(false);
  rocky->TrySetTeam(false);
  EXPECT_FALSE(rocky->IsPlayerNode);
  EXPECT_FALSE(Available(false).Contains(*rocky));
  // The change back runs the same check for the player, whose building on a still borders this
  // tile.
  rocky->TrySetTeam(true);
  EXPECT_FALSE(Available(true).Contains(*rocky));
  ExpectInStep(Available(true));
  ExpectInStep(Available(false));
}

TEST_F(Territory, CaptureWaitsUntilNoEnemyStandsOnTheTile) {
  HexNodeBehaviour& tile = Tile(At(kRows, 2, 3));  // the opponent's
  ASSERT_FALSE(tile.IsPlayerNode);
  int player = graph->PlayerHexCount, enemy = graph->EnemyHexCount;
  FakeUnit& guard = StandOn(tile, false);
  StandOn(tile, true);  // the capturing unit itself
  tile.TrySetTeam(true);
  EXPECT_FALSE(tile.IsPlayerNode);
  EXPECT_EQ(graph->PlayerHexCount, player);

  // The test destroys the guard without touching UnitsOnHex itself, so a handle to a destroyed
  // unit must not go on holding the tile.
  h.world().Destroy(guard.gameObject());
  h.Step();
  tile.TrySetTeam(true);
  EXPECT_TRUE(tile.IsPlayerNode);
  EXPECT_EQ(graph->PlayerHexCount, player + 1);
  EXPECT_EQ(graph->EnemyHexCount, enemy - 1);
  // The total stays the same when a tile changes hands: from 15 of 30 the player goes to 16 of 30,
  // about 0.533. The casts avoid integer division.
  EXPECT_FLOAT_EQ(graph->PlayerPercentage, float(player + 1) / float(player + enemy));
  EXPECT_FLOAT_EQ(panel->PlayerShare(), graph->PlayerPercentage);
  EXPECT_EQ(tile.Renderer()->sharedMaterial(), tile._playerHexMat);
}

TEST_F(Territory, ACapturedTileChangesWhoMayBuildOnIt) {
  HexNodeBehaviour& own = Tile(At(kRows, 2, 2));    // the player's, on the frontier
  HexNodeBehaviour& taken = Tile(At(kRows, 2, 3));  // the opponent's, across the frontier
  HexNodeBehaviour* enemyBuilding = taken.Neighbour(4);
  ASSERT_NE(enemyBuilding, nullptr);
  // Makes the tile building space for the opponent first, so that its loss can be seen after the
  // capture.
  enemyBuilding->AddStructureToGraph(false);
  ASSERT_TRUE(Available(false).Contains(taken));
  own.AddStructureToGraph(true);

  taken.TrySetTeam(true);
  EXPECT_FALSE(Available(false).Contains(taken)) << "the loser may no longer build there";
  EXPECT_TRUE(Available(true).Contains(taken)) << "it borders the player's building";
  // Buildings of both sides touch this tile, yet the count is 1, because only the new owner's
  // building counts after the capture.
  EXPECT_EQ(taken.NeighbourStructureCount, 1);
  ExpectInStep(Available(true));
  ExpectInStep(Available(false));
}

// Without tiles the share would be 0 / 0, which is NaN in floating point, so the empty map needs a
// defined result of zero.
TEST_F(HexWorld, ShareOfAnEmptyMapIsZero) {
  MapData empty;
  Open(empty);
  EXPECT_EQ(graph->PlayerHexCount + graph->EnemyHexCount, 0);
  EXPECT_EQ(graph->PlayerPercentage, 0.0f);
  EXPECT_FALSE(std::isnan(panel->PlayerShare()));
}

}  // namespace
}  // namespace Quorvane::testing
