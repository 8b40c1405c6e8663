#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_cut.h"
#include "engine/nav/pathfinding.h"

namespace navtest {

using namespace engine;

constexpr float kHexRadius = 3;
constexpr float kWallRadius = 3.075f;

// A field of hex tiles (corner 0 on +X), columns 1.5 R apart, odd columns shifted half a row.
inline std::vector<WalkableHex> HexField(int columns, int rows, float radius = kHexRadius) {
  std::vector<WalkableHex> out;
  float rowStep = std::sqrt(3.0f) * radius;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r)
      out.push_back({{c * 1.5f * radius, r * rowStep + (c % 2 ? rowStep / 2 : 0)}, radius, 0});
  return out;
}

// Corner j of a hex tile as the walls use it: at −60·j degrees from +X.
inline Vector3 Corner(Vector3 centre, int j, float radius = kWallRadius) {
  float a = -60.0f * j * 3.14159265f / 180.0f;
  return {centre.x + radius * std::cos(a), 0, centre.z + radius * std::sin(a)};
}

// A world with a fixed step and a path-finding service holding the two named graphs.
class NavWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<World>();
    world->time().setFixedStep(1.0 / 64);
    nav = &world->Service<Pathfinding>();
  }

  void AddSquareGraphs(float size = 20, float cell = 0.5f) {
    std::vector<GroundPolygon> ground{{{0, 0}, {size, 0}, {size, size}, {0, size}}};
    nav->AddGraph(NavGraph::Bake("PlayerGraph", ground, cell));
    nav->AddGraph(NavGraph::Bake("AIGraph", ground, cell));
  }

  void AddHexGraphs(int columns = 5, int rows = 5) {
    auto field = HexField(columns, rows);
    nav->AddGraph(NavGraph::Bake("PlayerGraph", field, 0.5f));
    nav->AddGraph(NavGraph::Bake("AIGraph", field, 0.5f));
  }

  NavCut& Box(Vector3 centre, Vector3 size, float yawDeg = 0, GraphMask mask = kAllGraphs) {
    Object& o = world->CreateObject("Cut");
    o.transform().setPosition(centre);
    o.transform().setRotation(Quaternion::Euler(0, yawDeg, 0));
    auto& cut = o.AddComponent<NavCut>();
    cut.SetBox({}, size);
    cut.graphMask = mask;
    return cut;
  }

  // A thin wall along the segment a→b, like the walls on a tile's edges.
  NavCut& Wall(Vector3 a, Vector3 b, GraphMask mask = kAllGraphs, float thickness = 0.25f) {
    Object& o = world->CreateObject("Wall");
    Vector3 d = b - a;
    o.transform().setPosition((a + b) * 0.5f);
    o.transform().setRotation(Quaternion::LookRotation(d.Normalized()));
    auto& cut = o.AddComponent<NavCut>();
    cut.SetBox({}, {thickness, 2, d.Magnitude()});
    cut.graphMask = mask;
    return cut;
  }

  // The six edge walls of the tile at centre.
  std::vector<NavCut*> Ring(Vector3 centre, GraphMask mask = kAllGraphs) {
    std::vector<NavCut*> walls;
    for (int j = 0; j < 6; ++j) walls.push_back(&Wall(Corner(centre, j), Corner(centre, (j + 1) % 6), mask));
    return walls;
  }

  NavAgent& Agent(Vector3 at, float speed = 4, GraphMask mask = kAllGraphs) {
    Object& o = world->CreateObject("Agent");
    o.transform().setPosition(at);
    auto& agent = o.AddComponent<NavAgent>();
    agent.maxSpeed = speed;
    agent.graphMask = mask;
    return agent;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step();
  }

  bool StepUntilReached(NavAgent& agent, int maxFrames = 64 * 30) {
    for (int i = 0; i < maxFrames; ++i) {
      world->Step();
      if (agent.reachedEndOfPath()) return true;
    }
    return false;
  }

  float dt() const { return 1.0f / 64; }

  std::unique_ptr<World> world;
  Pathfinding* nav = nullptr;
};

inline float Flat(Vector3 a, Vector3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Every leg of the path crosses only walkable cells.
inline bool PathClear(const NavGraph& g, const std::vector<Vector3>& corners) {
  for (size_t i = 1; i < corners.size(); ++i)
    if (!g.LineOfSight(corners[i - 1], corners[i])) return false;
  return true;
}

}  // namespace navtest
