/*
 * Checks how navigation agents search for paths and walk them, in a world set up by a shared
 * fixture. A test adds graphs and often obstacles, creates an agent, gives it a destination and
 * steps the world; hasPath, pathPending and remainingDistance then tell how far the agent has
 * come. Searches run inside a step under a per-frame budget, so a new destination has no path
 * until a later Step has served it.
 */
#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace {

using namespace engine;
using navtest::Flat;
using navtest::NavWorld;

using NavAgents = NavWorld;

TEST_F(NavAgents, ReachesItsDestinationAtMaxSpeedWithoutOvershoot) {
  AddSquareGraphs();
  const float speed = 3;
  Vector3 start{2, 1.05f, 3}, goal{14.3f, 1.05f, 11.9f};
  NavAgent& agent = Agent(start, speed);
  agent.SetDestination(goal);
  float total = Flat(start, goal);
  float step = speed * dt();
  int frames = 0;
  Vector3 last = start;
  while (!agent.reachedEndOfPath() && frames < 1000) {
    Step();
    ++frames;
    Vector3 now = agent.position();
    float moved = Flat(last, now);
    EXPECT_LE(moved, step + 1e-4f);
    // The last step covers only what is left and may be shorter than speed * dt; the ones before
    // it must be full length.
    if (!agent.reachedEndOfPath()) {
      EXPECT_NEAR(moved, step, 1e-3f) << "frame " << frames;
    }
    EXPECT_LE(Flat(start, now), total + 1e-4f);  // never past the goal
    EXPECT_FLOAT_EQ(now.y, 1.05f);                // keeps its height
    last = now;
  }
  // The search runs in the first navigation step, so walking starts at once.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(total / step)));
  EXPECT_LT(Flat(agent.position(), goal), 1e-4f);
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
  EXPECT_TRUE(agent.hasPath());
  // It faces where it went.
  Vector3 fwd = agent.transform().forward(), dir = (goal - start).Normalized();
  EXPECT_GT(fwd.x * dir.x + fwd.z * dir.z, 0.99f);
}

TEST_F(NavAgents, RemainingDistanceShrinksAlongABentPath) {
  AddSquareGraphs();
  Box({10, 0, 8}, {2, 1, 14});
  Vector3 start{5, 0, 8}, goal{15, 0, 8};
  NavAgent& agent = Agent(start, 4);
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
  agent.SetDestination(goal);
  Step();
  ASSERT_TRUE(agent.hasPath());
  auto corners = agent.remainingCorners();
  EXPECT_GT(corners.size(), 1u);  // bends
  float previous = agent.remainingDistance();
  // The straight line is 10 long, so the way round the box must still measure over 10.5 after the
  // first step has been walked.
  EXPECT_GT(previous, Flat(start, goal) + 0.5f);
  while (!agent.reachedEndOfPath()) {
    Step();
    float now = agent.remainingDistance();
    // On the final step the distance drops to zero, so it shrinks by everything that was left
    // rather than by a full step.
    EXPECT_NEAR(previous - now, agent.reachedEndOfPath() ? previous : 4 * dt(), 1e-3f);
    previous = now;
    ASSERT_LT(world->time().frameCount(), 2000);
  }
  EXPECT_LT(Flat(agent.position(), goal), 1e-4f);
}

TEST_F(NavAgents, FollowsAMovingTarget) {
  AddSquareGraphs();
  Object& target = world->CreateObject("Target");
  target.transform().setPosition({10, 0, 4});
  // A yaw of 90 degrees faces +X while the target walks along +Z, so the facing check below cannot
  // pass just because the agent followed it.
  target.transform().setRotation(Quaternion::Euler(0, 90, 0));
  NavAgent& agent = Agent({2, 0, 2}, 5);
  agent.alignWithTargetRotation = true;
  agent.SetTarget(&target);
  for (int i = 0; i < 64 * 4; ++i) {
    Vector3 p = target.transform().position();
    target.transform().setPosition(p + Vector3{0, 0, 1.5f * dt()});  // 1.5 m/s along +Z
    Step();
  }
  // Kept as a value, because the target is destroyed before the last comparison.
  Vector3 t = target.transform().position();
  EXPECT_LT(Flat(agent.position(), t), agent.repathDistance + 0.05f);
  EXPECT_EQ(agent.target(), &target);
  // Standing still next to it, the agent turns to the target's own facing.
  Step(64);
  EXPECT_GT(agent.transform().forward().x, 0.99f);
  // A destroyed target leaves the destination where it was last seen.
  world->Destroy(target);
  Step(64);
  EXPECT_TRUE(agent.hasDestination());
  EXPECT_EQ(agent.target(), nullptr);
  EXPECT_LT(Flat(agent.destination(), t), 1e-3f);
}

TEST_F(NavAgents, InsideASealedRingGetsNoPath) {
  AddHexGraphs();
  Vector3 inside{9, 1.05f, 10.392f};
  Ring(inside);
  // Lets the ring reach the graph before the agent searches it.
  Step();
  NavAgent& agent = Agent(inside, 4);
  agent.SetDestination({0, 1.05f, 8});
  Step(3);
  EXPECT_FALSE(agent.hasPath());
  // A search that finds no way is over; it does not stay in the queue.
  EXPECT_FALSE(agent.pathPending());
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
  EXPECT_LT(Flat(agent.position(), inside), 1e-5f);
}

TEST_F(NavAgents, SearchesStayWithinThePerFrameBudget) {
  AddSquareGraphs();
  nav->setMaxPathsPerFrame(2);
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 5; ++i) {
    agents.push_back(&Agent({1, 0, 1.0f + i}, 2));
    agents.back()->SetDestination({18, 0, 1.0f + i});
  }
  auto count = [&](auto pred) { return std::count_if(agents.begin(), agents.end(), pred); };
  Step();
  EXPECT_EQ(nav->searchesLastStep(), 2);
  // Five requests at two per step: 2, 4 and then 5 agents have a path, while 3, 1 and then 0 still
  // wait.
  EXPECT_EQ(count([](NavAgent* a) { return a->hasPath(); }), 2);
  EXPECT_EQ(count([](NavAgent* a) { return a->pathPending(); }), 3);
  // A waiting agent has no path yet: it stays where it is with no distance left.
  EXPECT_FLOAT_EQ(agents[4]->remainingDistance(), 0);
  EXPECT_EQ(agents[4]->position(), (Vector3{1, 0, 5}));
  Step();
  EXPECT_EQ(count([](NavAgent* a) { return a->hasPath(); }), 4);
  Step();
  EXPECT_EQ(count([](NavAgent* a) { return a->hasPath(); }), 5);
  EXPECT_EQ(count([](NavAgent* a) { return a->pathPending(); }), 0);
  EXPECT_EQ(nav->queuedPaths(), 0);
}

TEST_F(NavAgents, RepathsWhenACutLandsOnItsPath) {
  AddSquareGraphs();
  Vector3 goal{17, 0, 10};
  NavAgent& agent = Agent({3, 0, 10}, 3);
  agent.SetDestination(goal);
  Step();
  ASSERT_EQ(agent.remainingCorners().size(), 1u);  // straight ahead
  // A wall across the way ahead.
  Box({10, 0, 10}, {1, 1, 8});
  Step();
  // Either a search that is still pending or a path that already bends is accepted here; one step
  // later the new path must be there.
  EXPECT_TRUE(agent.pathPending() || agent.remainingCorners().size() > 1);
  Step();
  ASSERT_TRUE(agent.hasPath());
  auto corners = agent.remainingCorners();
  EXPECT_GT(corners.size(), 1u);
  // The corners leave out the agent's own position, so it goes in front to have the first leg
  // checked too.
  corners.insert(corners.begin(), agent.position());
  EXPECT_TRUE(navtest::PathClear(*nav->FindGraph("PlayerGraph"), corners));
  ASSERT_TRUE(StepUntilReached(agent));
  EXPECT_LT(Flat(agent.position(), goal), 1e-4f);
}

TEST_F(NavAgents, RepathsWhenTheDestinationMovesBehindAnObstacle) {
  AddSquareGraphs();
  Box({10, 0, 10}, {1, 1, 12});
  NavAgent& agent = Agent({5, 0, 10}, 3);
  agent.SetDestination({8, 0, 10});
  Step();
  ASSERT_EQ(agent.remainingCorners().size(), 1u);
  agent.SetDestination({14, 0, 10});  // across the wall
  Step(2);
  ASSERT_TRUE(agent.hasPath());
  EXPECT_GT(agent.remainingCorners().size(), 1u);
  EXPECT_LT(Flat(agent.remainingCorners().back(), {14, 0, 10}), 1e-4f);
}

TEST_F(NavAgents, CanMoveFalseHoldsTheAgentButKeepsItsPath) {
  AddSquareGraphs();
  NavAgent& agent = Agent({2, 0, 2}, 3);
  agent.canMove = false;
  agent.SetDestination({12, 0, 2});
  Step(10);
  EXPECT_TRUE(agent.hasPath());
  // The search runs even though the agent may not move, so the full 10 is reported and stays.
  EXPECT_NEAR(agent.remainingDistance(), 10, 1e-3f);
  EXPECT_EQ(agent.position(), (Vector3{2, 0, 2}));
  agent.canMove = true;
  Step(10);
  EXPECT_NEAR(agent.remainingDistance(), 10 - 30 * dt(), 1e-3f);
}

TEST_F(NavAgents, TeleportDropsThePathAndSearchesFromTheNewPlace) {
  AddSquareGraphs();
  NavAgent& agent = Agent({2, 0, 2}, 3);
  agent.SetDestination({12, 0, 2});
  Step();
  agent.Teleport({12, 0, 12});
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.position(), (Vector3{12, 0, 12}));
  Step();
  EXPECT_TRUE(agent.hasPath());
  // The destination survives the teleport: from z = 12 to z = 2 is 10, less the one step walked in
  // the frame of the search.
  EXPECT_NEAR(agent.remainingDistance(), 10 - 3 * dt(), 1e-3f);
}

TEST_F(NavAgents, ADisabledOrClearedAgentHasNoPath) {
  AddSquareGraphs();
  NavAgent& agent = Agent({2, 0, 2}, 3);
  agent.SetDestination({12, 0, 2});
  Step();
  agent.setEnabled(false);
  EXPECT_FALSE(agent.hasPath());
  Vector3 held = agent.position();
  Step(5);
  EXPECT_EQ(agent.position(), held);
  agent.setEnabled(true);
  // The destination also survives being disabled, so the agent searches again without a new
  // SetDestination. After ClearDestination it no longer does.
  Step();
  EXPECT_TRUE(agent.hasPath());
  agent.ClearDestination();
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0);
  Step();
  EXPECT_FALSE(agent.hasPath());
}

TEST_F(NavAgents, WalksOnlyItsOwnGraph) {
  AddHexGraphs();
  Vector3 inside{9, 0, 10.392f}, outside{0, 0, 8};
  Ring(inside, nav->MaskOf("AIGraph"));  // the player's walls
  Step();
  NavAgent& player = Agent(outside, 4, nav->MaskOf("PlayerGraph"));
  NavAgent& ai = Agent(outside, 4, nav->MaskOf("AIGraph"));
  player.SetDestination(inside);
  ai.SetDestination(inside);
  // The way in is about 9.3 long, so at speed 4 the player needs some 2.3 s. At 64 steps a second
  // this gives it 4 s.
  Step(64 * 4);
  EXPECT_LT(Flat(player.position(), inside), 1e-4f);
  EXPECT_FALSE(ai.hasPath());
  EXPECT_EQ(ai.position(), outside);
}

TEST_F(NavAgents, ADestinationOnAWallIsServedFromTheNearSide) {
  // Units aim at walls: the wall's own cells are blocked, the reachable side is next to it.
  AddHexGraphs();
  Vector3 inside{9, 0, 10.392f};
  auto walls = Ring(inside);
  Step();
  Vector3 wall = walls[2]->transform().position();
  NavAgent& agent = Agent({0, 0, 8}, 4);
  agent.SetDestination(wall);
  ASSERT_TRUE(StepUntilReached(agent));
  EXPECT_LT(Flat(agent.position(), wall), 1.0f);
  EXPECT_GT(Flat(agent.position(), inside), Flat(wall, inside));  // stayed outside
}

TEST_F(NavAgents, DestroyedWhileQueuedIsForgotten) {
  AddSquareGraphs();
  nav->setMaxPathsPerFrame(1);
  NavAgent& a = Agent({1, 0, 1}, 3);
  NavAgent& b = Agent({1, 0, 2}, 3);
  a.SetDestination({10, 0, 1});
  b.SetDestination({10, 0, 2});
  Step();
  ASSERT_TRUE(b.pathPending());
  world->Destroy(b.gameObject());
  // b was destroyed with its request still queued. These steps work through the queue, which must
  // drop that request without touching the dead agent.
  Step(3);
  EXPECT_EQ(nav->queuedPaths(), 0);
  EXPECT_TRUE(a.hasPath());
}

}  // namespace
