/*
 * Checks that navigation cuts close and reopen ground in the baked graphs. A test adds two graphs
 * of the same ground, places cuts as boxes, wall rings or bare components, and calls Step() before
 * it looks at blocked cells, reachability or paths. Cut edits take effect only in that step, so a
 * query made before it still sees the old graph. The world and its path-finding service are made
 * afresh for each test by the fixture.
 */
#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace {

using namespace engine;
using navtest::Corner;
using navtest::Flat;
using navtest::HexField;
using navtest::NavWorld;

using NavCuts = NavWorld;

// The centre of tile (column 2, row 2) of the fixture's hex field and a point two tiles away.
const Vector3 kInside{2 * 1.5f * navtest::kHexRadius, 0, 2 * 5.196152f};
// Works out to (0, 0, 8.39): 2 m from the centre of the column 0, row 2 tile, so it stands on
// ground and clear of a ring around kInside.
const Vector3 kOutside{kInside.x - 9, 0, kInside.z - 2};

// Both points are snapped under the same mask, because nodes of two different graphs never share a
// path.
bool Possible(Pathfinding& nav, GraphMask mask, Vector3 a, Vector3 b) {
  return nav.IsPathPossible(nav.GetNearest(a, mask), nav.GetNearest(b, mask));
}

TEST_F(NavCuts, PathBendsAroundACutOnceTheNavigationStepAppliesIt) {
  AddSquareGraphs();
  Vector3 from{5, 0, 8}, to{15, 0, 8};
  Box({10, 0, 8}, {2, 1, 14});
  auto before = nav->FindPath(from, to);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->corners.size(), 2u);  // not applied yet
  Step();
  auto after = nav->FindPath(from, to);
  ASSERT_TRUE(after);
  EXPECT_GT(after->corners.size(), 2u);
  // Under the default mask either graph may serve the path, so the checks must read the one it
  // names.
  const NavGraph& g = *nav->graph(after->graph);
  EXPECT_TRUE(navtest::PathClear(g, after->corners));
  EXPECT_TRUE(g.IsBlocked(g.CellAt(Vector3{10, 0, 8})));
  // The straight line is 10 m; going round the box's end at z = 1 takes about 8.1 + 2 + 8.1 = 18
  // m.
  EXPECT_GT(after->Length(), 10.5f);
}

TEST_F(NavCuts, ASealedRingOfWallsMakesThePathImpossible) {
  AddHexGraphs();
  auto walls = Ring(kInside);
  EXPECT_TRUE(Possible(*nav, kAllGraphs, kInside, kOutside));
  Step();
  for (const char* name : {"PlayerGraph", "AIGraph"}) {
    GraphMask m = nav->MaskOf(name);
    EXPECT_FALSE(Possible(*nav, m, kInside, kOutside)) << name;
    EXPECT_FALSE(nav->FindPath(kInside, kOutside, m)) << name;
    EXPECT_FALSE(nav->FindPath(kOutside, kInside, m)) << name;
    // Both sides stay walkable in themselves.
    EXPECT_TRUE(Possible(*nav, m, kInside, kInside + Vector3{1, 0, 1})) << name;
  }
  // One wall gone opens the ring again.
  world->Destroy(walls[3]->gameObject());
  // The destroyed wall's cells are freed by this step, not by Destroy itself.
  Step();
  EXPECT_TRUE(Possible(*nav, kAllGraphs, kInside, kOutside));
  EXPECT_TRUE(nav->FindPath(kOutside, kInside));
}

TEST_F(NavCuts, AWallMaskedToOneGraphLeavesTheOtherOpen) {
  AddHexGraphs();
  Ring(kInside, nav->MaskOf("AIGraph"));
  Step();
  EXPECT_FALSE(Possible(*nav, nav->MaskOf("AIGraph"), kInside, kOutside));
  EXPECT_TRUE(Possible(*nav, nav->MaskOf("PlayerGraph"), kInside, kOutside));
  auto p = nav->FindPath(kOutside, kInside, nav->MaskOf("PlayerGraph"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->graph, nav->GraphIndex("PlayerGraph"));
}

TEST_F(NavCuts, ChangingTheMaskMovesTheCutToTheOtherGraph) {
  AddHexGraphs();
  auto walls = Ring(kInside, nav->MaskOf("AIGraph"));
  Step();
  // The mask is a plain field, so the next step has to notice the change, free the old graph and
  // block the new one.
  for (NavCut* w : walls) w->graphMask = nav->MaskOf("PlayerGraph");
  Step();
  EXPECT_TRUE(Possible(*nav, nav->MaskOf("AIGraph"), kInside, kOutside));
  EXPECT_FALSE(Possible(*nav, nav->MaskOf("PlayerGraph"), kInside, kOutside));
}

// A single missing wall opens the ring, so toggling walls[0] alone shows whether it cuts, first
// through its object and then through the component.
TEST_F(NavCuts, CutsHoldOnlyWhileActiveAndEnabled) {
  AddHexGraphs();
  auto walls = Ring(kInside);
  Step();
  ASSERT_FALSE(Possible(*nav, kAllGraphs, kInside, kOutside));
  walls[0]->gameObject().SetActive(false);
  Step();
  EXPECT_TRUE(Possible(*nav, kAllGraphs, kInside, kOutside));
  walls[0]->gameObject().SetActive(true);
  Step();
  EXPECT_FALSE(Possible(*nav, kAllGraphs, kInside, kOutside));
  walls[0]->setEnabled(false);
  Step();
  EXPECT_TRUE(Possible(*nav, kAllGraphs, kInside, kOutside));
}

TEST_F(NavCuts, ACutFollowsItsParentsMoves) {
  AddSquareGraphs();
  Object& parent = world->CreateObject("WallsParent");
  Object& child = world->CreateObject("CutChild", &parent.transform());
  child.transform().setLocalPosition({1, 0, 0});
  child.AddComponent<NavCut>().SetBox({}, {1, 1, 1});
  parent.transform().setPosition({5, 0, 5});
  Step();
  const NavGraph& g = *nav->FindGraph("PlayerGraph");
  EXPECT_TRUE(g.IsBlocked(g.CellAt(Vector3{6, 0, 5})));
  parent.transform().setPosition({12, 0, 5});
  Step();
  // The cells at the old place must be freed as well as the new ones blocked.
  EXPECT_FALSE(g.IsBlocked(g.CellAt(Vector3{6, 0, 5})));
  EXPECT_TRUE(g.IsBlocked(g.CellAt(Vector3{13, 0, 5})));
}

TEST_F(NavCuts, ATiltedBoxCutsWhatItCoversSeenFromAbove) {
  AddSquareGraphs();
  // Pitched by −90° its 2 m depth stands upright: seen from above it is 3 m along X, 0.2 m in Z.
  NavCut& cut = Box({10, 0, 10}, {3, 0.2f, 2});
  cut.transform().setRotation(Quaternion::Euler(-90, 0, 0));
  Step();
  const NavGraph& g = *nav->FindGraph("PlayerGraph");
  // Cells are 0.5 m and block when the footprint reaches into them: z = 9.8 lies outside the box's
  // 9.9 to 10.1, but its cell spans 9.5 to 10.
  for (Vector3 p : {Vector3{10, 0, 10}, Vector3{11.2f, 0, 10}, Vector3{8.7f, 0, 9.8f}})
    EXPECT_TRUE(g.IsBlocked(g.CellAt(p))) << p.x << "," << p.z;
  for (Vector3 p : {Vector3{10, 0, 10.6f}, Vector3{10, 0, 9.4f}, Vector3{11.7f, 0, 10}})
    EXPECT_FALSE(g.IsBlocked(g.CellAt(p))) << p.x << "," << p.z;
}

struct ShapeCase {
  const char* name;
  NavCut::Shape shape;
  Vector3 blocked;
  Vector3 open;
};

class NavCutShapes : public NavWorld, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(NavCutShapes, BlocksCellsItCoversOnly) {
  AddSquareGraphs();
  Object& o = world->CreateObject("Cut");
  o.transform().setPosition({10, 1.6f, 10});
  auto& cut = o.AddComponent<NavCut>();
  cut.shape = GetParam().shape;
  // Size and radius are both set for each case, so one body serves the box and the round shapes.
  cut.size = {2, 1, 2};
  cut.radius = 2;
  Step();
  const NavGraph& g = *nav->FindGraph("AIGraph");
  EXPECT_TRUE(g.IsBlocked(g.CellAt(GetParam().blocked)));
  EXPECT_FALSE(g.IsBlocked(g.CellAt(GetParam().open)));
}

// The point (11.6, 11.1) tells hexagon from circle: its cell's nearest corner is (1.5, 1) from the
// centre, 1.8 m away and inside the circle, yet beyond the hexagon's slanted edge.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NavCutShapes,
    ::testing::Values(ShapeCase{"Box", NavCut::Shape::Box, {10.9f, 0, 10.9f}, {11.3f, 0, 10}},
                      // Corner 0 on +X: the hexagon reaches 2 m along X, short of the circle at 30°.
                      ShapeCase{"Hexagon", NavCut::Shape::Hexagon, {11.8f, 0, 10.1f}, {11.6f, 0, 11.1f}},
                      ShapeCase{"Circle", NavCut::Shape::Circle, {11.6f, 0, 11.1f}, {11.6f, 0, 11.6f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavCuts, WallsOfNeighbouringTilesSealTogether) {
  // Two tiles walled on every outer edge, not on the shared one: one walled room of two tiles.
  AddHexGraphs();
  Vector3 a = kInside, b = kInside + Vector3{1.5f * navtest::kHexRadius, 0, 5.196152f / 2};
  // Edge 5 of a (from corner 5 to corner 0) faces b: the tile at +30° from +X.
  for (int j = 0; j < 6; ++j)
    if (j != 5) Wall(Corner(a, j), Corner(a, (j + 1) % 6));
  // Edge 2 of b is the shared one seen from the other side. Walls stand at radius 3.075, not 3, so
  // the ends of a's and b's walls miss each other by about 0.13 m, and the room must still seal
  // there.
  for (int j = 0; j < 6; ++j)
    if (j != 2) Wall(Corner(b, j), Corner(b, (j + 1) % 6));
  Step();
  EXPECT_TRUE(Possible(*nav, kAllGraphs, a, b));
  EXPECT_FALSE(Possible(*nav, kAllGraphs, a, kOutside));
  EXPECT_FALSE(Possible(*nav, kAllGraphs, b, kOutside));
}

}  // namespace
