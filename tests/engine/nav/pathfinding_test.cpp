#include <gtest/gtest.h>

#include <string>

#include "nav_fixture.h"

namespace {

using namespace engine;
using navtest::Flat;
using navtest::NavWorld;

using NavService = NavWorld;

TEST_F(NavService, GraphsKeepTheirSlotsAndMasks) {
  EXPECT_EQ(nav->AddGraph(NavGraph("PlayerGraph")), 0);
  EXPECT_EQ(nav->AddGraph(NavGraph("AIGraph")), 1);
  EXPECT_EQ(nav->MaskOf("AIGraph"), 2u);
  EXPECT_EQ(nav->MaskOf("Missing"), 0u);
  EXPECT_EQ(nav->GraphIndex("Missing"), -1);
  // Same name: same slot. A removed slot is taken by the next new graph.
  EXPECT_EQ(nav->AddGraph(NavGraph("AIGraph")), 1);
  EXPECT_TRUE(nav->RemoveGraph("PlayerGraph"));
  EXPECT_FALSE(nav->RemoveGraph("PlayerGraph"));
  EXPECT_EQ(nav->FindGraph("PlayerGraph"), nullptr);
  EXPECT_EQ(nav->MaskOf("AIGraph"), 2u);
  EXPECT_EQ(nav->AddGraph(NavGraph("Other")), 0);
  for (int i = 0; i < kMaxGraphs - 2; ++i) EXPECT_GE(nav->AddGraph(NavGraph("G" + std::to_string(i))), 0);
  EXPECT_EQ(nav->AddGraph(NavGraph("OneTooMany")), -1);
}

TEST_F(NavService, NearestSearchesOnlyTheMaskedGraphs) {
  // Two graphs side by side: the player's on the left, the opponent's on the right.
  std::vector<GroundPolygon> left{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  std::vector<GroundPolygon> right{{{20, 0}, {30, 0}, {30, 10}, {20, 10}}};
  nav->AddGraph(NavGraph::Bake("PlayerGraph", left, 0.5f));
  nav->AddGraph(NavGraph::Bake("AIGraph", right, 0.5f));
  Vector3 p{18, 0, 5};
  NavNode any = nav->GetNearest(p);
  ASSERT_TRUE(any);
  EXPECT_EQ(any.graph, nav->GraphIndex("AIGraph"));
  NavNode player = nav->GetNearest(p, nav->MaskOf("PlayerGraph"));
  ASSERT_TRUE(player);
  EXPECT_EQ(player.graph, nav->GraphIndex("PlayerGraph"));
  EXPECT_NEAR(nav->NodePosition(player).x, 9.75f, 1e-4f);
  EXPECT_FALSE(nav->GetNearest(p, nav->MaskOf("PlayerGraph"), {false, 5}));
  // Nodes of two graphs never share a path.
  EXPECT_FALSE(nav->IsPathPossible(any, player));
  EXPECT_FALSE(nav->IsPathPossible(NavNode{}, player));
  EXPECT_TRUE(nav->IsPathPossible(player, nav->GetNearest({1, 0, 1}, nav->MaskOf("PlayerGraph"))));
}

TEST_F(NavService, ADestinationOffTheGroundIsReachedAtItsNearestReachableCell) {
  AddSquareGraphs(10);
  auto p = nav->FindPath({2, 0, 2}, {11, 0, 5});  // 1 m past the edge
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->corners.back().x, 10, 0.01f);
  EXPECT_NEAR(p->corners.back().z, 5, 0.01f);
  EXPECT_FALSE(nav->FindPath({2, 0, 2}, {14, 0, 5}));  // farther than the snap distance
  EXPECT_TRUE(nav->FindPath({2, 0, 2}, {14, 0, 5}, kAllGraphs, 5));
}

TEST_F(NavService, AnAgentStandingInACutWalksOut) {
  AddSquareGraphs();
  NavAgent& agent = Agent({10, 0, 10}, 3);
  Box({10, 0, 10}, {2, 1, 2});  // a structure placed on top of it
  Step();
  agent.SetDestination({16, 0, 10});
  ASSERT_TRUE(StepUntilReached(agent));
  EXPECT_LT(Flat(agent.position(), {16, 0, 10}), 1e-4f);
}

}  // namespace
