// Walls: where they stand, how they rise, whom they block, and how they break.
#include <gtest/gtest.h>

#include <cmath>

#include "HexFixture.h"
#include "engine/nav/nav_cut.h"

namespace Quorvane::testing {
namespace {

// These tests place buildings on the tiles of a small two-sided map, step the fixture's clock,
// then read back the walls the tiles raised, the cuts those walls carry and the two navigation
// graphs. AddStructureToGraph puts up the walls, and a cut opens only once its wall has risen, so
// checks of cuts and blocked cells come after RiseAll or a counted number of frames. Walls come
// from one shared pool, which makes the order of placement matter where a test follows one wall
// from tile to tile.
constexpr int kCols = 5, kRows = 6;  // rows 0-2 the player's, 3-5 the opponent's

struct Walls : HexWorld {
  void SetUp() override {
    HexWorld::SetUp();
    Open(GridMap(kCols, kRows));
  }
  // The cut sits on the wall's first child, reached without a check, so the wall passed in must
  // have one.
  static engine::NavCut* Cut(engine::Object& wall) {
    return wall.transform().GetChild(0).gameObject().GetComponent<engine::NavCut>();
  }
  static bool CutOpen(engine::Object& wall) { return wall.transform().GetChild(0).gameObject().activeSelf(); }
  // Counts the edges flagged as walled; each true flag adds 1.
  int Standing(const HexNodeBehaviour& t) const {
    int n = 0;
    for (bool b : t.DoesHaveWalls) n += b;
    return n;
  }
  // The index is as seen from the first tile: one shared edge has its own number on each side, so
  // tests look it up both ways. Tiles that do not touch give -1, which must not be used to index
  // the wall arrays.
  int EdgeTo(HexNodeBehaviour& from, HexNodeBehaviour& to) {
    for (int j = 0; j < 6; ++j)
      if (from.Neighbour(j) == &to) return j;
    return -1;
  }
  // Whether the graph's cell under p is blocked, as of the last navigation step.
  bool Blocked(const char* graphName, engine::Vector3 p) {
    const engine::NavGraph* g = nav().FindGraph(graphName);
    int cell = g ? g->CellAt(p) : -1;
    // An unknown graph or a point outside it also reads as not blocked, so a false result means
    // something only beside a true one on the same graph.
    return cell >= 0 && g->IsBlocked(cell);
  }
  // Wall 5 is the last to be up, after 5 * 0.055 + 0.4 = 0.675 s. Waiting 6 * 0.055 + 0.4 = 0.73 s
  // and two frames leaves room to spare.
  void RiseAll() { h.Step(h.FramesFor(6 * HexNodeBehaviour::WallRiseStagger + HexNodeBehaviour::WallRiseSeconds) + 2); }
};

TEST_F(Walls, StandOnEveryEdgeButThoseSharedWithOwnBuildings) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  ASSERT_EQ(a.WallInstances.size(), 6u);
  EXPECT_EQ(Standing(a), 6) << "own empty tiles all round";
  for (int j = 0; j < 6; ++j) EXPECT_EQ(a.WallHealths[j], 15);

  HexNodeBehaviour& b = *a.Neighbour(1);
  int ab = EdgeTo(a, b), ba = EdgeTo(b, a);
  ASSERT_GE(ba, 0);
  // Taken before b is placed, because that placement empties a's slot and the wall could no longer
  // be reached through the tile.
  engine::Object* shared = a.WallInstances[ab].Get();
  b.AddStructureToGraph(true);
  EXPECT_FALSE(a.DoesHaveWalls[ab]);
  EXPECT_FALSE(a.WallInstances[ab]);
  EXPECT_EQ(a.WallHealths[ab], 0);
  EXPECT_FALSE(shared->activeSelf()) << "back in the pool at once, without effects";
  EXPECT_FALSE(b.DoesHaveWalls[ba]);
  EXPECT_FALSE(b.WallInstances[ba]);
  // Only the shared edge was lost: six less one.
  EXPECT_EQ(Standing(a), 5);
}

TEST_F(Walls, FacingBuildingsOfBothSidesEachKeepTheirWallAndOnlyCutTheOtherSide) {
  HexNodeBehaviour& mine = Tile(At(kRows, 2, 2));
  HexNodeBehaviour& theirs = *mine.Neighbour(4);
  // Row 2 is the player's last row, so the neighbour across must belong to the opponent for the
  // two sides to face each other.
  ASSERT_FALSE(theirs.IsPlayerNode);
  mine.AddStructureToGraph(true);
  theirs.AddStructureToGraph(false);
  int e = EdgeTo(mine, theirs), back = EdgeTo(theirs, mine);
  ASSERT_TRUE(mine.DoesHaveWalls[e]);
  ASSERT_TRUE(theirs.DoesHaveWalls[back]);
  RiseAll();

  engine::Object& myWall = *mine.WallInstances[e].Get();
  engine::Object& theirWall = *theirs.WallInstances[back].Get();
  EXPECT_TRUE(CutOpen(myWall));
  EXPECT_TRUE(CutOpen(theirWall));
  // A wall's mask names the graph it cuts, which is that of the other side.
  EXPECT_EQ(Cut(myWall)->graphMask, nav().MaskOf("AIGraph"));
  EXPECT_EQ(Cut(theirWall)->graphMask, nav().MaskOf("PlayerGraph"));
  // Away from the shared edge, where the two walls stand side by side: the player's walls block
  // the opponent's graph only, and the other way round.
  int away = (e + 3) % 6, theirAway = (back + 3) % 6;
  // Adding 3 of 6 edges gives the opposite one: edge 4 leads to (4 + 3) % 6 = 1. There no enemy
  // wall stands close enough to blur which wall did the blocking.
  engine::Vector3 mineAway = mine.WallInstances[away]->transform().position();
  engine::Vector3 theirsAway = theirs.WallInstances[theirAway]->transform().position();
  EXPECT_TRUE(Blocked("AIGraph", mineAway));
  EXPECT_FALSE(Blocked("PlayerGraph", mineAway));
  EXPECT_TRUE(Blocked("PlayerGraph", theirsAway));
  EXPECT_FALSE(Blocked("AIGraph", theirsAway));
  // On the shared edge both graphs are cut.
  EXPECT_TRUE(Blocked("AIGraph", myWall.transform().position()));
  EXPECT_TRUE(Blocked("PlayerGraph", theirWall.transform().position()));
}

TEST_F(Walls, ABuildingOnTheBorderWallsItsBorderEdges) {
  HexNodeBehaviour& corner = Tile(At(kRows, 0, 0));
  corner.AddStructureToGraph(true);
  int border = 0;
  for (int j = 0; j < 6; ++j)
    if (!corner.NeighboursIds[j].HasValue) {
      // A neighbour id without a value means the edge faces off the map.
      ++border;
      EXPECT_TRUE(corner.DoesHaveWalls[j]) << "edge " << j;
    }
  // Keeps the loop from passing without having met a border edge.
  EXPECT_GE(border, 2);
  EXPECT_EQ(Standing(corner), 6);
}

TEST_F(Walls, LieAlongTheirEdgeUpright) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  RiseAll();
  for (int j = 0; j < 6; ++j) {
    engine::Transform& w = a.WallInstances[j]->transform();
    // Edge j runs from corner j to the next; the remainder closes the ring, so edge 5 ends at
    // corner 0.
    engine::Vector3 along = (a.Corner((j + 1) % 6) - a.Corner(j)).Normalized();
    // The absolute value accepts a wall laid in either direction along its edge. The wall's own up
    // axis is its length here, and its forward axis is its height.
    EXPECT_NEAR(std::fabs(engine::Vector3::Dot(w.rotation() * engine::Vector3::Up(), along)), 1, 1e-3) << "edge " << j;
    EXPECT_NEAR((w.rotation() * engine::Vector3::Forward()).y, 1, 1e-3) << "height upright, edge " << j;
    EXPECT_NEAR(w.position().x, a.EdgeMidpoint(j).x, 1e-4);
    EXPECT_NEAR(w.position().y, 0.6f, 1e-4);
    EXPECT_NEAR(w.position().z, a.EdgeMidpoint(j).z, 1e-4);
  }
}

TEST_F(Walls, RiseOneAfterAnotherAndOpenTheirCutWhenUp) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  for (int j = 0; j < 6; ++j) {
    engine::Object& w = *a.WallInstances[j].Get();
    // The first wall takes its first step at once; the others wait sunk.
    if (j > 0) {
      EXPECT_NEAR(w.transform().position().y, 0.6f - 3, 1e-4) << "starts sunk";
    }
    // A looser bound than the one above, -1.4 against -2.4, so that it also holds for the first
    // wall, which has already moved.
    EXPECT_LT(w.transform().position().y, 0.6f - 2);
    EXPECT_FALSE(CutOpen(w));
  }
  // Wall k is up after k * 0.055 s + 0.4 s.
  double t = 0;
  // Zero stands for not yet seen open. The clock is advanced before a time is stored, so no stored
  // time is zero, and a wall that stays shut fails the lower bound below.
  std::array<double, 6> opened{};
  while (t < 1.0) {
    h.Step();
    t += 1.0 / 64;
    for (int j = 0; j < 6; ++j)
      if (!opened[j] && CutOpen(*a.WallInstances[j].Get())) opened[j] = t;
  }
  for (int j = 0; j < 6; ++j) {
    double due = j * HexNodeBehaviour::WallRiseStagger + HexNodeBehaviour::WallRiseSeconds;
    EXPECT_GE(opened[j], due) << "wall " << j;
    // Three frames of 1/64 s are allowed for lateness: wall 5, due at 0.675 s, must be open by
    // about 0.722 s.
    EXPECT_LE(opened[j], due + 3.0 / 64) << "wall " << j;
    EXPECT_NEAR(a.WallInstances[j]->transform().position().y, 0.6f, 1e-5);
  }
}

TEST_F(Walls, AWallReleasedMidRiseIsNotDraggedBackWhenReused) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  // Five frames are about 0.078 s. Wall 1 starts after 0.055 s, so it has only just begun to move
  // when it is released.
  h.Step(5);  // a's walls are rising
  HexNodeBehaviour& b = *a.Neighbour(1);
  int ab = EdgeTo(a, b);
  ASSERT_EQ(ab, 1);  // its rise would end 0.455 s after a was placed
  engine::Object* released = a.WallInstances[ab].Get();
  b.AddStructureToGraph(true);
  ASSERT_FALSE(released->activeSelf());

  // The pool hands the same wall to an opponent's building far away.
  HexNodeBehaviour& far = Tile(At(kRows, 4, 5));
  far.AddStructureToGraph(false);
  // The rest of the test watches this one object, so it would prove nothing if the pool handed out
  // a different wall.
  ASSERT_EQ(far.WallInstances[0].Get(), released) << "the released wall is reused first";
  engine::Vector3 spot = far.EdgeMidpoint(0);
  // Long enough to pass both ends: the old rise would finish about 0.377 s after far's placement,
  // the new one at 0.4 s.
  for (int frame = 0; frame < h.FramesFor(0.6); ++frame) {
    h.Step();
    engine::Vector3 p = released->transform().position();
    EXPECT_NEAR(p.x, spot.x, 0.01f) << "frame " << frame;
    EXPECT_NEAR(p.z, spot.z, 0.01f) << "frame " << frame;
    if (CutOpen(*released)) {
      // The wall last served the player's building and cut the opponent's graph, so the mask has
      // to be set anew on reuse, before the cut opens.
      EXPECT_EQ(Cut(*released)->graphMask, nav().MaskOf("PlayerGraph")) << "frame " << frame;
    }
  }
  EXPECT_TRUE(CutOpen(*released));
  EXPECT_NEAR(released->transform().position().y, 0.6f, 1e-5);
  // Its new rise began with far's placement: 0.4 s after, not a's 0.455 s after a.
}

TEST_F(Walls, AStaleRiseNeverOpensTheReusedWallsCutEarly) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  h.Step(5);
  HexNodeBehaviour& b = *a.Neighbour(1);
  engine::Object* released = a.WallInstances[EdgeTo(a, b)].Get();
  b.AddStructureToGraph(true);
  HexNodeBehaviour& far = Tile(At(kRows, 4, 5));
  far.AddStructureToGraph(false);
  ASSERT_EQ(far.WallInstances[0].Get(), released);
  // a's rise of that wall would have opened it 0.455 s after a; far's opens it 0.4 s after far.
  int framesToFarsRise = h.FramesFor(HexNodeBehaviour::WallRiseSeconds);
  // The old rise was due about 0.377 s after far's placement and the new one at 0.4 s, less than
  // two frames apart. The loop therefore runs right up to the frame before the new rise ends.
  for (int frame = 0; frame + 1 < framesToFarsRise; ++frame) {
    h.Step();
    EXPECT_FALSE(CutOpen(*released)) << "frame " << frame;
  }
}

TEST_F(Walls, HitsShowTheSharedBarAndTheThirdBreaksTheWall) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  RiseAll();
  ASSERT_NE(a.HealthBar.Get(), nullptr);
  HealthBar& bar = *a.HealthBar.Get();
  EXPECT_FALSE(bar.gameObject().activeSelf());
  engine::Object* wall = a.WallInstances[2].Get();
  // Counted before the hits, so that the broken wall's return shows as exactly one more.
  int pooled = graph->GetWallPool()->CountInactive();

  a.HitWall(2, 5);
  EXPECT_TRUE(bar.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(bar.FillAmount(), 10.0f / 15);
  EXPECT_EQ(a.WallHealths[2], 10);
  a.HitWall(2, 5);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 5.0f / 15);
  // 15 - 3 * 5 = 0. The tile forgets the wall at once, while the object itself stays active to
  // sink, which is why its pointer was kept above.
  a.HitWall(2, 5);
  EXPECT_FALSE(a.DoesHaveWalls[2]);
  EXPECT_FALSE(a.WallInstances[2]);
  EXPECT_EQ(a.WallHealths[2], 0);
  EXPECT_TRUE(wall->activeSelf()) << "it sinks first";
  h.Step(h.FramesFor(0.3) + 1);
  EXPECT_FALSE(wall->activeSelf());
  EXPECT_EQ(graph->GetWallPool()->CountInactive(), pooled + 1);
  EXPECT_NEAR(bar.FillAmount(), 0, 1e-4) << "drained";
  EXPECT_TRUE(bar.gameObject().activeSelf()) << "shown for 1 s after the last hit";
  // With the 0.3 s already stepped this makes 1 s since the last hit, and a frame or two over.
  h.Step(h.FramesFor(0.7) + 1);
  EXPECT_FALSE(bar.gameObject().activeSelf());

  a.HitWall(2, 5);  // gone: nothing happens
  EXPECT_FALSE(bar.gameObject().activeSelf());
}

TEST_F(Walls, ASecondHitElsewhereKeepsTheBarUpAndMovesIt) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  RiseAll();
  HealthBar& bar = *a.HealthBar.Get();
  a.HitWall(0, 1);
  // The second hit falls inside the first one's second. After the next wait 1.2 s have passed
  // since the first hit but only 0.6 s since the second, so a bar still up proves the timer
  // restarted.
  h.Step(h.FramesFor(0.6));
  a.HitWall(3, 1);
  h.Step(h.FramesFor(0.6));
  EXPECT_TRUE(bar.gameObject().activeSelf()) << "1 s counts from the second hit";
  EXPECT_TRUE(bar.FollowsFixedAnchor());
  engine::Vector3 expected = a.WallInstances[3]->transform().position() + a._wallHealthOffset;
  EXPECT_NEAR(bar.transform().position().x, expected.x, 0.1f);
  EXPECT_NEAR(bar.transform().position().z, expected.z, 0.1f);
  // 0.6 + 0.45 = 1.05 s since the second hit, just past its time.
  h.Step(h.FramesFor(0.45));
  EXPECT_FALSE(bar.gameObject().activeSelf());
}

TEST_F(Walls, ARemovedBuildingsWallsSinkAndItsNeighboursStayOpen) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  HexNodeBehaviour& b = *a.Neighbour(1);
  a.AddStructureToGraph(true);
  b.AddStructureToGraph(true);
  RiseAll();
  // The objects are collected first because removal empties the tile's list at once, while the
  // walls still have to be followed as they sink.
  std::vector<engine::Object*> walls;
  for (auto& w : b.WallInstances)
    if (w) walls.push_back(w.Get());
  // Five, as the edge shared with a carries no wall.
  ASSERT_EQ(walls.size(), 5u);
  b.RemoveStructureFromGraph(true);
  EXPECT_TRUE(b.WallInstances.empty());
  for (auto* w : walls) EXPECT_TRUE(w->activeSelf());
  h.Step(h.FramesFor(0.3) + 1);
  for (auto* w : walls) EXPECT_FALSE(w->activeSelf());
  EXPECT_FALSE(a.DoesHaveWalls[EdgeTo(a, b)]) << "not put back";
}

TEST_F(Walls, WallsOfASceneLeftMidRiseEndQuietly) {
  HexNodeBehaviour& a = Tile(At(kRows, 2, 1));
  a.AddStructureToGraph(true);
  // Three frames in, the first wall is moving and the others are still waiting their turn, so the
  // unload catches both states.
  h.Step(3);
  h.world().UnloadScene(*mapScene);
  // Runs past the time at which the last rise would have ended, to let leftover work show itself.
  h.Step(h.FramesFor(1));
  EXPECT_EQ(h.world().FindObjectOfType<HexGraph>(), nullptr);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace Quorvane::testing
