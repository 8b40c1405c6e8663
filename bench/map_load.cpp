// Loading the largest shipped map: its file, its scene with every tile and decoration, and its
// navigation bytes (the graph's opening frame). Budget: 20 ms median.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "Gameplay/Hexagon/Map/MapSceneBuilder.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/nav/pathfinding.h"

namespace {

// The shipped map with the most tiles.
std::string LargestMap(engine::World& world, const std::vector<std::string>& references) {
  std::string best;
  size_t most = 0;
  for (const auto& r : references)
    if (auto map = Quorvane::MapData::LoadAsset(r); map && map->Tiles.size() > most) {
      most = map->Tiles.size();
      best = r;
    }
  (void)world;
  return best;
}

void BM_LoadLargestMap(benchmark::State& state) {
  engine::LogCapture quiet;
  auto world = std::make_unique<engine::World>();
  world->time().setFixedStep(1.0 / 64);
  auto references = Quorvane::MapSceneBuilder::RegisterMapScenes(*world);
  const std::string map = LargestMap(*world, references);
  if (map.empty()) {
    state.SkipWithError("no shipped map found");
    return;
  }
  world->RegisterScene("Battle", [](engine::Scene&) {});
  engine::Scene* battle = world->LoadSceneNow("Battle");
  int tiles = 0;
  for (auto _ : state) {
    auto op = world->LoadSceneAdditive(map, battle);
    world->Step();  // builds the scene at the end of the frame
    world->Step();  // the graph's opening: the navigation bytes
    auto* graph = world->FindObjectOfType<Quorvane::HexGraph>();
    if (!graph || !graph->HasOpened()) {
      state.SkipWithError("the map did not open");
      return;
    }
    tiles = static_cast<int>(graph->AllNodes.size());
    state.PauseTiming();
    world->UnloadScene(*op->scene);
    world->Step();
    state.ResumeTiming();
  }
  state.counters["tiles"] = tiles;
  state.SetLabel(map);
}
BENCHMARK(BM_LoadLargestMap)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
