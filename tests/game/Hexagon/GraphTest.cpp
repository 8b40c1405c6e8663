// The graph's opening, its end-of-match painting and the placement highlights.
#include <gtest/gtest.h>

#include "HexFixture.h"

namespace Quorvane::testing {
namespace {

TEST_F(HexWorld, OpensOneFrameAfterCreationInOrder) {
  MapData map = GridMap(4, 6);
  // Starts at -1 so that a handler that never ran is not mistaken for one that saw a count of
  // zero.
  int countsSeenByBakeHandlers = -1;
  // Subscribed before the map loads, because the message is published only once and the handler
  // must record the counts as they are at that moment.
  auto* broker = engine::Scope::Of(*battle)->Resolve<engine::Broker<MapBakeCompleteEvent>>();
  bag.Add(broker->Subscribe([&](const MapBakeCompleteEvent&) {
    countsSeenByBakeHandlers = graph->PlayerHexCount + graph->EnemyHexCount;
    EXPECT_GT(nav().FindGraph("PlayerGraph")->cellCount(), 0) << "navigation is loaded before the message";
  }));
  Load(map);
  EXPECT_EQ(bakes, 0) << "nothing happens in the creation frame";
  EXPECT_EQ(graph->PlayerHexCount + graph->EnemyHexCount, 0);
  ASSERT_NE(nav().FindGraph("PlayerGraph"), nullptr) << "the slots exist from creation";
  EXPECT_TRUE(nav().FindGraph("PlayerGraph")->empty());
  EXPECT_NE(nav().MaskOf("PlayerGraph"), nav().MaskOf("AIGraph"));

  h.Step();
  EXPECT_EQ(bakes, 1);
  EXPECT_EQ(countsSeenByBakeHandlers, 0) << "the territory is counted after the message";
  // 4 columns by 6 rows make 24 tiles. GridMap gives rows 0 to 2 to the player, so each side has
  // 12 and the share is 0.5.
  EXPECT_EQ(graph->PlayerHexCount, 12);
  EXPECT_EQ(graph->EnemyHexCount, 12);
  EXPECT_FLOAT_EQ(graph->PlayerPercentage, 0.5f);
  EXPECT_FLOAT_EQ(panel->PlayerShare(), 0.5f);
  EXPECT_TRUE(h.log().Contains("opens without headquarters")) << "the test battle has no headquarters factory";
  EXPECT_TRUE(graph->HasOpened());

  // Further frames would reveal an opening routine that repeats its message or adds the tiles up
  // again.
  h.Step(10);
  EXPECT_EQ(bakes, 1) << "once";
  EXPECT_EQ(graph->PlayerHexCount, 12) << "counted once";
}

TEST_F(HexWorld, BadNavigationBytesAreReportedAndTheMapStillOpens) {
  // Passing false loads the map with an empty byte list in place of baked navigation.
  Load(GridMap(3, 3), false);
  h.Step();
  EXPECT_EQ(bakes, 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "navigation of TestMap could not be loaded"), 1);
}

TEST_F(HexWorld, LeavingTheMapTakesItsGraphsAway) {
  Open(GridMap(3, 3));
  h.world().UnloadScene(*mapScene);
  h.Step();
  // The lookup must give null here, unlike before the opening, when the graph is found but empty.
  EXPECT_EQ(nav().FindGraph("PlayerGraph"), nullptr);
  EXPECT_EQ(nav().FindGraph("AIGraph"), nullptr);
}

// Which tiles show the player's look.
int PlayerLooking(HexGraph& g) {
  // Goes by the material and not by the owner, because painting changes a tile's look and leaves
  // IsPlayerNode alone. Each comparison adds 0 or 1.
  int n = 0;
  for (auto& node : g.AllNodes) n += node->Renderer()->sharedMaterial() == node->_playerHexMat;
  return n;
}

// The batch is the number of tiles painted at a time, and batches is loserTiles divided by it: 100
// / 4 = 25, 34 / 2 = 17, 20 / 1 = 20.
struct PaintCase {
  int cols, rows, loserTiles, batch, batches;
};

struct Painting : HexWorld, ::testing::WithParamInterface<PaintCase> {};

TEST_P(Painting, SpreadsTheLosersTilesOverBatches) {
  const PaintCase& c = GetParam();
  // The opponent holds loserTiles tiles; the player wins.
  int seen = 0;
  // GridMap asks for the owner once per tile in id order, so ids below loserTiles go to the
  // opponent. The last check of this test relies on that.
  Open(GridMap(c.cols, c.rows, [&](int, int) { return seen++ >= c.loserTiles; }));
  const int total = c.cols * c.rows;
  const int winners = total - c.loserTiles;
  ASSERT_EQ(PlayerLooking(*graph), winners);
  graph->Paint(true);
  std::vector<int> painted{PlayerLooking(*graph) - winners};  // the first batch goes at once
  // The limit of 200 frames keeps a stalled painting from looping forever; the assertion after the
  // loop then fails.
  for (int frame = 0; frame < 200 && painted.back() < c.loserTiles; ++frame) {
    h.Step();
    int now = PlayerLooking(*graph) - winners;
    // Only changes are stored, so the number of frames between two batches does not matter. The
    // entries are running totals: 4, 8, 12 up to 100 in the first case.
    if (now != painted.back()) painted.push_back(now);
  }
  ASSERT_EQ(painted.back(), c.loserTiles);
  EXPECT_EQ(static_cast<int>(painted.size()), c.batches);
  EXPECT_EQ(painted.front(), c.batch);
  EXPECT_EQ(graph->EnemyHexCount, c.loserTiles) << "owners and counts stay";
  for (auto& node : graph->AllNodes) EXPECT_EQ(node->IsPlayerNode, node->Id >= c.loserTiles);
}

INSTANTIATE_TEST_SUITE_P(Batches, Painting,
                         ::testing::Values(PaintCase{10, 10, 100, 4, 25}, PaintCase{6, 6, 34, 2, 17},
                                           PaintCase{5, 5, 20, 1, 20}));

TEST_F(HexWorld, PaintingWithNoLoserTilesEndsAtOnce) {
  // Every tile is the player's, so the winner's painting has nothing to do and all 9 keep their
  // look.
  Open(GridMap(3, 3, [](int, int) { return true; }));
  graph->Paint(true);
  h.Step(5);
  EXPECT_EQ(PlayerLooking(*graph), 9);
}

TEST_F(HexWorld, ASecondPaintingStopsTheFirstAndStartsOver) {
  Open(GridMap(10, 10));  // 50 tiles each
  graph->Paint(true);
  h.Step(6);
  // The opponent's tiles painted blue so far keep that look; no more follow.
  int paintedBlue = PlayerLooking(*graph) - 50;
  // Both bounds are needed: the first painting must be under way but unfinished, or stopping it
  // would show nothing.
  ASSERT_GT(paintedBlue, 0);
  ASSERT_LT(paintedBlue, 50);
  graph->Paint(false);
  h.Step(100);
  // Before the second painting, 50 + paintedBlue tiles look like the player's. It turns the
  // player's own 50, which leaves paintedBlue; more would mean the first painting had gone on.
  EXPECT_EQ(PlayerLooking(*graph), paintedBlue) << "the older painting stopped; the newer painted every player tile";
}

TEST_F(HexWorld, HighlightsSkipTilesWithAnOpponentUnitAndGrowThePool) {
  // The buildings below stand in columns 1, 4, 7 and 10 at rows 1 and 3, eight in all, within the
  // player's rows 0 to 4.
  Open(GridMap(11, 10));
  // Enough buildings for more available tiles than the 24 markers made up front.
  for (int c = 1; c < 11; c += 3)
    for (int r : {1, 3}) Tile(HexWorld::At(10, c, r)).AddStructureToGraph(true);
  const auto& available = graph->AvailablePlayerStructureHexNodesList();
  ASSERT_GT(available.size(), 24u);
  HexNodeBehaviour& blocked = *available[0].Get();
  HexNodeBehaviour& friendly = *available[1].Get();
  // One unit of each side is placed, so the test can tell a tile held by the opponent from one
  // that is merely occupied.
  StandOn(blocked, false);
  StandOn(friendly, true);
  graph->Highlight();
  int shown = 0;
  bool onBlocked = false, onFriendly = false;
  for (engine::Transform* m : highlighter->transform().children()) {
    // Inactive children are markers waiting in the pool and mark no tile.
    if (!m->gameObject().activeSelf()) continue;
    ++shown;
    engine::Vector3 p = m->position();
    EXPECT_FLOAT_EQ(p.y, HexGraph::HighlightYPosition);
    // Matches a marker to a tile by x and z only, since its height is the fixed highlight height
    // and not the tile's.
    auto near = [&](HexNodeBehaviour& t) {
      return std::abs(p.x - t.transform().position().x) < 1e-3f && std::abs(p.z - t.transform().position().z) < 1e-3f;
    };
    onBlocked |= near(blocked);
    onFriendly |= near(friendly);
  }
  // One less than the available tiles, for the tile with the opponent's unit.
  EXPECT_EQ(shown, static_cast<int>(available.size()) - 1);
  EXPECT_FALSE(onBlocked);
  EXPECT_TRUE(onFriendly);
  EXPECT_EQ(highlighter->MadeCount(), shown) << "24 up front, the rest on demand";

  graph->UnHighlight();
  // Every marker is back in the queue, so the second highlight can be served without making a new
  // one.
  EXPECT_EQ(highlighter->QueuedCount(), highlighter->MadeCount());
  graph->Highlight();
  EXPECT_EQ(highlighter->MadeCount(), shown) << "kept for later";
}

}  // namespace
}  // namespace Quorvane::testing
