// Navigation: agents repathing on a battlefield-sized map, nearest-node queries, single searches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_cut.h"
#include "engine/nav/nav_search.h"
#include "engine/nav/pathfinding.h"

namespace {

using namespace engine;

constexpr float kSize = 60;
constexpr float kCell = 0.5f;
constexpr int kAgents = 300;

// A 60 × 60 m field with walled buildings on it: each ring of six walls has one gap, a few are sealed.
struct Battlefield {
  std::unique_ptr<World> world = std::make_unique<World>();
  Pathfinding* nav = nullptr;
  std::vector<NavAgent*> agents;
  std::mt19937 rng{12345};

  Battlefield() {
    world->time().setFixedStep(1.0 / 64);
    nav = &world->Service<Pathfinding>();
    std::vector<GroundPolygon> ground{{{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}}};
    nav->AddGraph(NavGraph::Bake("PlayerGraph", ground, kCell));
    nav->AddGraph(NavGraph::Bake("AIGraph", ground, kCell));
    int n = 0;
    for (float x = 9; x < kSize - 5; x += 10.5f)
      for (float z = 9; z < kSize - 5; z += 10.5f, ++n) {
        GraphMask mask = n % 2 ? nav->MaskOf("PlayerGraph") : nav->MaskOf("AIGraph");
        for (int j = 0; j < 6; ++j)
          if (n % 5 == 0 || j != n % 6) Wall({x, 0, z}, j, mask);
      }
    for (int i = 0; i < kAgents; ++i) {
      Object& o = world->CreateObject("Unit");
      o.transform().setPosition(RandomPoint(1.05f));
      auto& a = o.AddComponent<NavAgent>();
      a.maxSpeed = 2.5f;
      a.graphMask = i % 2 ? nav->MaskOf("PlayerGraph") : nav->MaskOf("AIGraph");
      agents.push_back(&a);
    }
    for (int i = 0; i < kAgents; ++i) Retarget(i);
    for (int f = 0; f < 128; ++f) world->Step();
  }

  void Wall(Vector3 centre, int j, GraphMask mask) {
    auto corner = [&](int k) {
      float a = -60.0f * k * 3.14159265f / 180.0f;
      return Vector3{centre.x + 3.075f * std::cos(a), 0, centre.z + 3.075f * std::sin(a)};
    };
    Vector3 a = corner(j), b = corner((j + 1) % 6), d = b - a;
    Object& o = world->CreateObject("Wall");
    o.transform().setPosition((a + b) * 0.5f);
    o.transform().setRotation(Quaternion::LookRotation(d.Normalized()));
    auto& cut = o.AddComponent<NavCut>();
    cut.SetBox({}, {0.3f, 2, d.Magnitude()});
    cut.graphMask = mask;
  }

  Vector3 RandomPoint(float y = 0) {
    std::uniform_real_distribution<float> u(0.5f, kSize - 0.5f);
    return {u(rng), y, u(rng)};
  }

  // Half the agents walk to points, the other half chase an agent of the other side.
  void Retarget(int i) {
    if (i < kAgents / 2) {
      agents[i]->SetDestination(RandomPoint(1.05f));
    } else {
      int other = std::uniform_int_distribution<int>(0, kAgents / 2 - 1)(rng);
      agents[i]->SetTarget(&agents[other]->gameObject());
    }
  }
};

// Every agent gets a new destination once a second, a few each frame.
void BM_AgentsRollingRepath(benchmark::State& state) {
  Battlefield b;
  int next = 0;
  int perFrame = (kAgents + 63) / 64;
  double searches = 0;
  for (auto _ : state) {
    for (int k = 0; k < perFrame; ++k) b.Retarget(next++ % kAgents);
    b.world->Step();
    searches += b.nav->searchesLastStep();
  }
  state.counters["searches/frame"] = searches / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentsRollingRepath)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// All 300 agents get new destinations in one frame every second; the budget spreads the searches.
void BM_AgentsBurstRepath(benchmark::State& state) {
  Battlefield b;
  int frame = 0;
  double searches = 0;
  for (auto _ : state) {
    if (frame++ % 64 == 0)
      for (int i = 0; i < kAgents; ++i) b.Retarget(i);
    b.world->Step();
    searches += b.nav->searchesLastStep();
  }
  state.counters["searches/frame"] = searches / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentsBurstRepath)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Worst case: every agent wants a new path every frame; the budget caps the searches.
void BM_AgentsSaturatedBudget(benchmark::State& state) {
  Battlefield b;
  double searches = 0;
  for (auto _ : state) {
    for (int i = 0; i < kAgents; ++i) b.Retarget(i);
    b.world->Step();
    searches += b.nav->searchesLastStep();
  }
  state.counters["searches/frame"] = searches / static_cast<double>(state.iterations());
  state.counters["budget"] = b.nav->maxPathsPerFrame();
}
BENCHMARK(BM_AgentsSaturatedBudget)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_NearestNode(benchmark::State& state) {
  Battlefield b;
  std::vector<Vector3> points;
  for (int i = 0; i < 4096; ++i) points.push_back(b.RandomPoint());
  GraphMask mask = b.nav->MaskOf("PlayerGraph");
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(b.nav->GetNearest(points[i++ & 4095], mask));
}
BENCHMARK(BM_NearestNode)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_NearestWalkableNode(benchmark::State& state) {
  Battlefield b;
  std::vector<Vector3> points;
  for (int i = 0; i < 4096; ++i) points.push_back(b.RandomPoint());
  GraphMask mask = b.nav->MaskOf("PlayerGraph");
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(b.nav->GetNearest(points[i++ & 4095], mask, NearestConstraint::Walkable()));
}
BENCHMARK(BM_NearestWalkableNode)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One search across the map with smoothing, the unit of work the budget counts.
void BM_FindPathAcrossTheMap(benchmark::State& state) {
  Battlefield b;
  GraphMask mask = b.nav->MaskOf("AIGraph");
  std::vector<std::pair<Vector3, Vector3>> pairs;
  for (int i = 0; i < 256; ++i) pairs.push_back({b.RandomPoint(), b.RandomPoint()});
  size_t i = 0;
  for (auto _ : state) {
    auto& [from, to] = pairs[i++ & 255];
    benchmark::DoNotOptimize(b.nav->FindPath(from, to, mask));
  }
}
BENCHMARK(BM_FindPathAcrossTheMap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bare search, with how much of the map it opens per path.
void BM_AStarAcrossTheMap(benchmark::State& state) {
  Battlefield b;
  const NavGraph& g = *b.nav->FindGraph("AIGraph");
  std::vector<std::pair<int, int>> pairs;
  while (pairs.size() < 256) {
    int from = g.Nearest(b.RandomPoint(), NearestConstraint::Walkable());
    int to = g.Nearest(b.RandomPoint(), NearestConstraint::Walkable());
    if (g.IsPathPossible(from, to)) pairs.push_back({from, to});
  }
  PathSearch search;
  std::vector<int> cells;
  size_t i = 0;
  double expanded = 0, length = 0;
  for (auto _ : state) {
    auto [from, to] = pairs[i++ & 255];
    search.Run(g, from, to, cells);
    expanded += search.expanded();
    length += static_cast<double>(cells.size());
  }
  state.counters["expanded/path"] = expanded / static_cast<double>(state.iterations());
  state.counters["cells/path"] = length / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AStarAcrossTheMap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The map's cached bytes read back into the service, as a map does one frame after it loads.
void BM_LoadCachedGraphs(benchmark::State& state) {
  Battlefield b;
  auto bytes = b.nav->SerializeGraphs();
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(b.nav->LoadGraphs(bytes, error));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadCachedGraphs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A wall rising: the graph it cuts is re-cut and relabelled.
void BM_CutChangeRelabel(benchmark::State& state) {
  Battlefield b;
  Object& o = b.world->CreateObject("Rising");
  auto& cut = o.AddComponent<NavCut>();
  cut.SetBox({}, {0.3f, 2, 3});
  bool up = false;
  for (auto _ : state) {
    o.transform().setPosition(up ? Vector3{30, 0, 2} : Vector3{32, 0, 2});
    up = !up;
    b.nav->UpdateGraphs();
  }
}
BENCHMARK(BM_CutChangeRelabel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
