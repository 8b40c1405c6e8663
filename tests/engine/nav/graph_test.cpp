#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/nav/nav_graph.h"
#include "engine/nav/nav_search.h"
#include "nav_fixture.h"

namespace {

using namespace engine;
using navtest::Flat;
using navtest::HexField;

NavGraph Square(float size = 10, float cell = 0.5f) {
  std::vector<GroundPolygon> ground{{{0, 0}, {size, 0}, {size, size}, {0, size}}};
  return NavGraph::Bake("G", ground, cell);
}

TEST(NavGraphBake, HexTilesCoverTheirCentresAndNothingBeyondTheirCorners) {
  auto field = HexField(3, 3);
  NavGraph g = NavGraph::Bake("PlayerGraph", field, 0.5f);
  EXPECT_EQ(g.name(), "PlayerGraph");
  ASSERT_FALSE(g.empty());
  for (auto& h : field) {
    int c = g.CellAt(Vector3{h.centre.x, 0, h.centre.y});
    ASSERT_GE(c, 0);
    EXPECT_TRUE(g.IsWalkable(c));
  }
  // Left of the first tile's corner 0 mirror (x < −R) lies off the ground; between tiles of one
  // column there is no gap, so every tile centre shares one connected part.
  int outside = g.CellAt(Vector3{-2.9f, 0, 2.5f});
  EXPECT_TRUE(outside < 0 || !g.IsGround(outside));
  uint32_t area = g.Area(g.CellAt(Vector3{0, 0, 0}));
  for (auto& h : field) EXPECT_EQ(g.Area(g.CellAt(Vector3{h.centre.x, 0, h.centre.y})), area);
}

TEST(NavGraphBake, ExplicitBoundsSetTheGrid) {
  std::vector<GroundPolygon> ground{{{1, 1}, {4, 1}, {4, 4}, {1, 4}}};
  NavGraph g = NavGraph::Bake("G", ground, 0.5f, Rect::MinMax(-5, -5, 5, 5));
  EXPECT_EQ(g.width(), 20);
  EXPECT_EQ(g.height(), 20);
  EXPECT_FALSE(g.IsGround(g.CellAt(Vector3{0, 0, 0})));
  EXPECT_TRUE(g.IsGround(g.CellAt(Vector3{2, 0, 2})));
}

TEST(NavGraphNearest, UnconstrainedTakesGroundUnderCutsConstrainedSkipsThem) {
  NavGraph g = Square();
  g.Block(NavFootprint::Convex({{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
  g.Relabel();
  Vector3 p{5.1f, 0, 5.1f};
  int any = g.Nearest(p);
  EXPECT_EQ(any, g.CellAt(p));
  EXPECT_TRUE(g.IsBlocked(any));
  int walkable = g.Nearest(p, NearestConstraint::Walkable());
  ASSERT_GE(walkable, 0);
  EXPECT_TRUE(g.IsWalkable(walkable));
  // The block is 2 m wide: from near its middle the free ground is just past 1 m away.
  EXPECT_NEAR(Flat(g.CellCentre(walkable), p), 1.15f, 0.2f);
  EXPECT_EQ(g.Nearest(p, NearestConstraint::Walkable(0.5f)), -1);
}

TEST(NavGraphNearest, PointsOffTheGridFindTheEdge) {
  NavGraph g = Square();
  int c = g.Nearest(Vector3{-3, 0, 5});
  ASSERT_GE(c, 0);
  EXPECT_EQ(g.CellX(c), 0);
  EXPECT_EQ(g.Nearest(Vector3{-300, 0, 5}), -1);  // past the default 100 m
}

TEST(NavGraphSight, NeedsEveryCellCrossedAndBothSidesOfACorner) {
  NavGraph g = Square(4, 1);
  // Block cells (1, 2) and (2, 1): they touch only at the point (2, 2).
  g.Block(NavFootprint::Convex({{1.2f, 2.2f}, {1.8f, 2.2f}, {1.8f, 2.8f}, {1.2f, 2.8f}}));
  g.Block(NavFootprint::Convex({{2.2f, 1.2f}, {2.8f, 1.2f}, {2.8f, 1.8f}, {2.2f, 1.8f}}));
  EXPECT_TRUE(g.IsBlocked(g.CellAt(1, 2)));
  EXPECT_TRUE(g.IsBlocked(g.CellAt(2, 1)));
  EXPECT_FALSE(g.IsBlocked(g.CellAt(1, 1)));
  EXPECT_FALSE(g.LineOfSight({1.5f, 0, 1.5f}, {2.5f, 0, 2.5f}));  // exactly over the shared corner
  EXPECT_TRUE(g.LineOfSight({0.5f, 0, 0.5f}, {3.5f, 0, 0.5f}));
  EXPECT_FALSE(g.LineOfSight({0.5f, 0, 2.5f}, {3.5f, 0, 2.5f}));
  g.Relabel();
  // A diagonal pair of blocked cells does not let the search squeeze between them either.
  PathSearch search;
  std::vector<int> cells;
  ASSERT_TRUE(search.Run(g, g.CellAt(1, 1), g.CellAt(2, 2), cells));
  EXPECT_GT(cells.size(), 3u);  // around, not across
}

TEST(NavGraphLabels, AWallAcrossTheGroundSplitsIt) {
  NavGraph g = Square();
  int left = g.CellAt(Vector3{2, 0, 5}), right = g.CellAt(Vector3{8, 0, 5});
  EXPECT_TRUE(g.IsPathPossible(left, right));
  // A slanted wall 0.1 m thick from edge to edge: conservative cover leaves no diagonal leak.
  Vector2 a{4.3f, -0.5f}, b{5.9f, 10.5f};
  Vector2 n = Vector2{b.y - a.y, a.x - b.x}.Normalized() * 0.05f;
  g.Block(NavFootprint::Convex({a + n, b + n, b - n, a - n}));
  g.Relabel();
  EXPECT_FALSE(g.IsPathPossible(left, right));
  EXPECT_TRUE(g.IsPathPossible(left, g.CellAt(Vector3{1, 0, 9})));
  g.ClearBlocked();
  g.Relabel();
  EXPECT_TRUE(g.IsPathPossible(left, right));
}

TEST(NavGraphLabels, CellsTouchingOnlyAtCornersStillSeparate) {
  // A staircase of single blocked cells along the diagonal: no step squeezes between two of them.
  NavGraph g = Square(5, 0.5f);
  for (int i = 0; i < g.width(); ++i) {
    Vector2 lo{i * 0.5f + 0.2f, i * 0.5f + 0.2f};
    g.Block(NavFootprint::Convex({lo, lo + Vector2{0.1f, 0}, lo + Vector2{0.1f, 0.1f}, lo + Vector2{0, 0.1f}}));
  }
  g.Relabel();
  int above = g.CellAt(0, 5), below = g.CellAt(5, 0);
  EXPECT_FALSE(g.IsPathPossible(above, below));
  PathSearch search;
  std::vector<int> cells;
  EXPECT_FALSE(search.Run(g, above, below, cells));
  EXPECT_FALSE(g.LineOfSight(g.CellCentre(above), g.CellCentre(below)));
}

// Labels against a flood fill over seeded random grids, sparse to dense: two cells share a label
// exactly when a walk of side steps joins them, and blocked cells have none.
TEST(NavGraphLabels, AreTheSideStepConnectedPartsOfRandomGrids) {
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const int w = 8 + static_cast<int>(rng() % 40), h = 8 + static_cast<int>(rng() % 40);
    const unsigned ground = 45 + seed * 3;  // percent
    std::vector<uint8_t> cells(static_cast<size_t>(w) * h);
    for (auto& c : cells) c = rng() % 100 < ground;
    NavGraph g = NavGraph::FromCells("G", 1, {0, 0}, w, h, cells);
    std::vector<int> part(cells.size(), -1);
    int parts = 0;
    for (int start = 0; start < w * h; ++start) {
      if (!cells[start] || part[start] >= 0) continue;
      std::vector<int> todo{start};
      part[start] = parts;
      while (!todo.empty()) {
        const int c = todo.back();
        todo.pop_back();
        const int x = c % w, z = c / w;
        for (auto [nx, nz] : {std::pair{x - 1, z}, {x + 1, z}, {x, z - 1}, {x, z + 1}}) {
          const int n = nz * w + nx;
          if (nx < 0 || nz < 0 || nx >= w || nz >= h || !cells[n] || part[n] >= 0) continue;
          part[n] = parts;
          todo.push_back(n);
        }
      }
      ++parts;
    }
    std::map<uint32_t, int> partOfLabel;
    std::set<int> labelled;
    for (int c = 0; c < w * h; ++c) {
      ASSERT_EQ(g.Area(c) == 0, !cells[c]) << "cell " << c;
      if (!cells[c]) continue;
      auto [it, fresh] = partOfLabel.emplace(g.Area(c), part[c]);
      ASSERT_EQ(it->second, part[c]) << "cell " << c;  // one label, one part
      if (fresh) {
        ASSERT_TRUE(labelled.insert(part[c]).second) << "cell " << c;  // one part, one label
      }
    }
    EXPECT_EQ(static_cast<int>(labelled.size()), parts);
  }
}

TEST(NavSearch, PathBendsAroundABlockAndIsPulledTight) {
  NavGraph g = Square(20);
  g.Block(NavFootprint::Convex({{9, 2}, {11, 2}, {11, 16}, {9, 16}}));
  g.Relabel();
  PathSearch search;
  std::vector<int> cells;
  Vector3 from{5, 1, 8}, to{15, 1, 8};
  ASSERT_TRUE(search.Run(g, g.CellAt(from), g.CellAt(to), cells));
  auto corners = SmoothPath(g, from, cells, to);
  ASSERT_GE(corners.size(), 3u);
  EXPECT_EQ(corners.front(), from);
  EXPECT_EQ(corners.back(), to);
  EXPECT_TRUE(navtest::PathClear(g, corners));
  for (auto& c : corners) EXPECT_FLOAT_EQ(c.y, 1);
  // Around the short end of the block (z < 2), no wandering: two legs via the corner, one or two
  // corners near it.
  NavPath p{0, corners};
  float ideal = Flat(from, {9, 0, 2}) + 2 + Flat({11, 0, 2}, to);
  EXPECT_GT(p.Length(), ideal - 0.01f);
  EXPECT_LT(p.Length(), ideal + 1.0f);
  EXPECT_LE(corners.size(), 5u);
}

TEST(NavSearch, StraightWhenNothingIsInTheWay) {
  NavGraph g = Square(20);
  PathSearch search;
  std::vector<int> cells;
  Vector3 from{1.2f, 0, 3.3f}, to{17.7f, 0, 12.1f};
  ASSERT_TRUE(search.Run(g, g.CellAt(from), g.CellAt(to), cells));
  auto corners = SmoothPath(g, from, cells, to);
  EXPECT_EQ(corners.size(), 2u);
}

TEST(NavSearch, UnreachableGoalFails) {
  NavGraph g = Square(10);
  g.Block(NavFootprint::Convex({{4.6f, -1}, {5.4f, -1}, {5.4f, 11}, {4.6f, 11}}));
  g.Relabel();
  PathSearch search;
  std::vector<int> cells;
  EXPECT_FALSE(search.Run(g, g.CellAt(Vector3{2, 0, 5}), g.CellAt(Vector3{8, 0, 5}), cells));
  EXPECT_TRUE(cells.empty());
}

}  // namespace
