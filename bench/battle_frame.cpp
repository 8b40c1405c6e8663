// A busy battle: the real "GameScene" on the largest shipped map, reached from the boot scene and the
// menus as Play does, with 100 walking units and 10 buildings a side fighting. Frames are timed one by
// one and the median is reported: simulation only, and drawn by the headless device that screenshots
// use. "median_us" is CPU time summed over every thread of the program (steady on a shared machine,
// and what a frame costs however its work is spread); "wall_median_us" is the time the frame took.
// Beside each drawn figure, in the same run and on the same renderer, the reference frame: clear,
// one opaque full-screen fill, one full-screen alpha blend and the read-back, drawn in runs between
// runs of the frames measured; "x_reference" is the frame's CPU median over the reference's,
// "wall_x_reference" the same in time taken. The drawn battle's median is the fight's, under a still
// camera; the match's opening zoom, when the whole world is drawn anew each frame, is timed apart
// ("zoom_median_us"). The menu frame is measured the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Utils/Constants.h"
#include "Core/LocalDB.h"
#include "FindOpponent/FindOpponentOverlay.h"
#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/AI/AIManager.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/MapUnitsManager.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "Scenes/GameLauncher.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/fx/particles.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/world_renderer.h"
#include "engine/testing/harness.h"

namespace {

using namespace Quorvane;

double Micros(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// A frame's cost, in microseconds: CPU time of every thread of the program, and time taken.
struct Cost {
  double cpu = 0, wall = 0;
  static Cost Now() { return {Micros(CLOCK_PROCESS_CPUTIME_ID), Micros(CLOCK_MONOTONIC)}; }
  Cost operator-(Cost o) const { return {cpu - o.cpu, wall - o.wall}; }
};

constexpr int kWalkersASide = 100;
constexpr int kBuildingsASide = 10;
constexpr int kFrames = 240;
constexpr const char* kMap = "maps/EmberRidge.json";

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Each measure's median over frames.
Cost Median(const std::vector<Cost>& costs) {
  std::vector<double> cpu, wall;
  for (const Cost& c : costs) {
    cpu.push_back(c.cpu);
    wall.push_back(c.wall);
  }
  return {Median(cpu), Median(wall)};
}

// Times each frame of the benchmark's loop.
template <class Frame>
Cost TimeFrames(benchmark::State& state, Frame frame) {
  std::vector<Cost> costs;
  for (auto _ : state) {
    const Cost start = Cost::Now();
    frame();
    costs.push_back(Cost::Now() - start);
  }
  return Median(costs);
}

// A drawn frame's medians beside the reference's, under the names given.
void Report(benchmark::State& state, const char* prefix, Cost frame, Cost reference) {
  const std::string p = prefix;
  state.counters[p + "median_us"] = frame.cpu;
  state.counters[p + "x_reference"] = frame.cpu / reference.cpu;
  state.counters[p + "wall_median_us"] = frame.wall;
  state.counters[p + "wall_x_reference"] = frame.wall / reference.wall;
}

// The reference frame, on a headless device of its own like the one the game draws with.
class ReferenceFrame {
 public:
  ReferenceFrame() : device_(engine::RenderDevice::CreateHeadless(540, 960)) {
    std::vector<uint32_t> half(540 * 960, 0x3366CC80u);  // RGBA, half transparent
    overlay_ = device_->CreateTexture(540, 960, half);
  }
  Cost Draw() {
    const engine::Rect screen(0, 0, 540, 960);
    const Cost start = Cost::Now();
    device_->Clear(engine::Color::Black());
    device_->FillRect(screen, engine::Color(0.2f, 0.5f, 0.3f, 1));
    device_->DrawTexture(overlay_, screen);
    auto pixels = device_->ReadPixels();
    benchmark::DoNotOptimize(pixels.data());
    device_->Present();
    return Cost::Now() - start;
  }

 private:
  std::unique_ptr<engine::RenderDevice> device_;
  engine::Texture overlay_;
};

Cost ReferenceMedian() {
  ReferenceFrame reference;
  std::vector<Cost> costs;
  for (int i = 0; i < kFrames; ++i) costs.push_back(reference.Draw());
  return Median(costs);
}

// The benchmark loop's frames, each timed, and the median of reference frames drawn between them, a
// run of each in turn, so that both see the same moods of a shared machine.
constexpr int kRun = 20;
struct BesideReference {
  std::vector<Cost> frames;
  Cost reference;
};
template <class Frame>
BesideReference TimeBesideReference(benchmark::State& state, Frame frame) {
  ReferenceFrame reference;
  std::vector<Cost> frames, references;
  for (auto _ : state) {
    const Cost start = Cost::Now();
    frame();
    frames.push_back(Cost::Now() - start);
    if (frames.size() % kRun == 0)
      for (int i = 0; i < kRun; ++i) references.push_back(reference.Draw());
  }
  return {std::move(frames), Median(references)};
}

// The program's boot, then the menus, as a run starts.
struct Game {
  engine::testing::Harness h;

  explicit Game(bool drawn) {
    if (drawn) {
      auto& renderer = h.world().Service<engine::Renderer>();
      renderer.SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
      // As with --screenshot: every frame is read back.
      renderer.screenshotPath = h.dataDir() / "frame.png";
    }
    GameLauncher::RegisterScenes(h.world());
    h.world().LoadSceneNow(GameLauncher::BootScene);
    h.Step();
    // A crowd this size is a returning player's match, so the first match's guide is already done.
    if (LocalDB::Instance) {
      GameData& data = *LocalDB::Instance->GameData();
      data.IsGameplayTutorialCompleted = true;
      data.IsDeckCardUpgradeTutorialCompleted = true;
      data.IsBaseUpgradeTutorialCompleted = true;
      LocalDB::Instance->SaveGameData();
    }
  }
  bool InScene(const char* name) {
    return h.StepUntil([&] { return h.world().activeScene() && h.world().activeScene()->name() == name; }, 2000);
  }
};

// The battle, after the match start, with both sides' units placed on their own tiles.
struct BusyBattle : Game {
  bool ready = false;
  MapUnitsManager* units = nullptr;

  explicit BusyBattle(bool drawn) : Game(drawn) {
    if (!InScene(Constants::MenuScene)) return;
    BattleProperties::Map = kMap;
    BattleProperties::AIBrain = AIBrain::Load("data/brains/Captain.json");
    h.world().LoadScene("GameScene");
    if (!InScene("GameScene")) return;
    if (!h.StepUntil([&] { return !h.world().FindObjectOfType<FindOpponentOverlay>(); }, h.FramesFor(20))) return;
    // The opponent's own moves would change the count as the frames go by.
    if (auto* ai = h.world().FindObjectOfType<AIBrainBehaviour>()) ai->gameObject().SetActive(false);
    auto* manager = h.world().FindObjectOfType<MapManager>();
    HexGraph* graph = manager ? manager->HexGraph() : nullptr;
    if (!graph) return;
    ready = PlaceSide(*graph, true) && PlaceSide(*graph, false);
    h.Step();
    units = h.world().FindObjectOfType<MapUnitsManager>();
    ready = ready && units;
  }
  // The crowd, headquarters included, as target finding sees it.
  void Count(benchmark::State& state) const {
    state.counters["player_units"] = static_cast<double>(units->PlayerUnits().size());
    state.counters["ai_units"] = static_cast<double>(units->AiUnits().size());
  }

  template <class Pool, class Map>
  static std::vector<Pool*> Pools(const Map& pools, bool isPlayer) {
    std::vector<Pool*> out;
    for (auto& [key, pool] : pools)
      if (key.rfind(UnitPools::Prefix(isPlayer), 0) == 0 && pool) out.push_back(pool.Get());
    return out;
  }

  bool PlaceSide(HexGraph& graph, bool isPlayer) {
    engine::Object* parent = isPlayer ? &h.world().FindObjectOfType<PlayerUnitsParent>()->gameObject()
                                      : &h.world().FindObjectOfType<AIUnitsParent>()->gameObject();
    auto walkers = Pools<BattleUnitPool>(UnitPools::BattleUnitPools, isPlayer);
    auto buildings = Pools<StructureUnitPool>(UnitPools::StructureUnitPools, isPlayer);
    std::vector<HexNodeBehaviour*> tiles;
    for (auto& node : graph.AllNodes)
      if (node && node->IsPlayerNode == isPlayer) tiles.push_back(node.Get());
    if (walkers.empty() || buildings.empty() || tiles.empty()) return false;
    auto* create = engine::Scope::Of(*h.world().activeScene())->Resolve<engine::Broker<Events::UnitCreateEvent>>();

    int placed = 0;
    for (size_t i = 0; i < graph.AvailableStructureHexNodes(isPlayer).List().size() && placed < kBuildingsASide; ++i) {
      HexNodeBehaviour* tile = graph.AvailableStructureHexNodes(isPlayer).List()[i].Get();
      if (!tile || i % 2) continue;
      StructureUnit* unit = buildings[placed % buildings.size()]->GetStructureUnit(
          parent->transform(), engine::Vector3::Zero(), engine::Quaternion::Identity(), 0);
      if (!unit) continue;
      unit->SetTeam(isPlayer);
      unit->SetActivatedPosition({tile->Coords.WorldX, AIBrainBehaviour::kPlacementHeight, tile->Coords.WorldZ});
      unit->gameObject().SetActive(true);
      if (!unit->TryPlaceUnit()) continue;
      unit->CurrentHealth = 1e9f;
      if (create) create->Publish(Events::UnitCreateEvent{UnitHandle(unit)});
      ++placed;
    }
    for (int i = 0; i < kWalkersASide; ++i) {
      HexNodeBehaviour* tile = tiles[(i * 7) % tiles.size()];
      BattleUnit* unit = walkers[i % walkers.size()]->GetBattleUnit(parent->transform(), engine::Vector3::Zero(),
                                                                    engine::Quaternion::Identity(), 0);
      if (!unit) return false;
      unit->SetTeam(isPlayer);
      unit->SetActivatedPosition({tile->Coords.WorldX, AIBrainBehaviour::kPlacementHeight, tile->Coords.WorldZ});
      unit->PlaceUnit(true);
      // Nobody falls during the measure, so every frame has the whole crowd.
      unit->CurrentHealth = 1e9f;
    }
    return placed == kBuildingsASide;
  }
};

void BM_BattleFrame_SimulationOnly(benchmark::State& state) {
  BusyBattle battle(false);
  if (!battle.ready) return state.SkipWithError("the battle could not be set up");
  const Cost frame = TimeFrames(state, [&] { battle.h.Step(); });
  state.counters["median_us"] = frame.cpu;
  state.counters["wall_median_us"] = frame.wall;
  battle.Count(state);
}

// The view the main camera gives this frame.
engine::Matrix4x4 ViewOf(engine::World& world) {
  const engine::Camera* camera = engine::Camera::main(world);
  return camera ? camera->worldToScreenMatrix() : engine::Matrix4x4::Identity();
}

// The match opens with the camera zooming in on the field, so every frame then draws the whole world
// anew. Those frames are timed apart, up to the first frame whose view is the last one's.
std::vector<Cost> TimeOpeningZoom(BusyBattle& battle) {
  std::vector<Cost> costs;
  engine::Matrix4x4 view = ViewOf(battle.h.world());
  for (int i = 0; i < battle.h.FramesFor(10); ++i) {
    const Cost start = Cost::Now();
    battle.h.Step();
    costs.push_back(Cost::Now() - start);
    const engine::Matrix4x4 now = ViewOf(battle.h.world());
    if (std::memcmp(&now, &view, sizeof now) == 0) break;
    view = now;
  }
  return costs;
}

void BM_BattleFrame_Drawn(benchmark::State& state) {
  BusyBattle battle(true);
  if (!battle.ready) return state.SkipWithError("the battle could not be set up");
  const std::vector<Cost> zoom = TimeOpeningZoom(battle);
  // The fight itself, under a still camera (which frames moved it is counted, for the record).
  int moved = 0;
  engine::Matrix4x4 view = ViewOf(battle.h.world());
  const auto [frames, reference] = TimeBesideReference(state, [&] {
    battle.h.Step();
    const engine::Matrix4x4 now = ViewOf(battle.h.world());
    moved += std::memcmp(&now, &view, sizeof now) != 0;
    view = now;
  });
  battle.Count(state);
  if (const char* keep = std::getenv("QUORVANE_KEEP_SCREENSHOT")) battle.h.world().Service<engine::Renderer>().screenshotPath = keep;
  Report(state, "", Median(frames), reference);
  state.counters["reference_us"] = reference.cpu;
  state.counters["camera_moves"] = moved;
  state.counters["zoom_frames"] = static_cast<double>(zoom.size());
  Report(state, "zoom_", Median(zoom), reference);
  // How the world was drawn in the last frame: triangles handed over, objects in the still layer,
  // moving pixels held back behind still ones, and layers drawn in all.
  const auto& world = battle.h.world().Service<engine::WorldRenderer>();
  state.counters["triangles"] = world.stats().triangles;
  state.counters["layered"] = world.stats().layered;
  state.counters["hidden_px"] = static_cast<double>(world.stats().hidden);
  state.counters["layers"] = world.layerBuilds();
  // The particles of the last frame and the screen pixels they cover.
  double covered = 0;
  const auto& quads = battle.h.world().Service<engine::Particles>().quads();
  for (const auto& q : quads) covered += q.rect.width * q.rect.height;
  state.counters["particles"] = static_cast<double>(quads.size());
  state.counters["particle_px"] = covered;
}

// The fight drawn on 0 to 3 worker threads in turn, a run of frames each, so that the counts are
// compared under the same moods of a shared machine: each count's medians beside the reference.
void BM_BattleFrame_DrawnByThreads(benchmark::State& state) {
  BusyBattle battle(true);
  if (!battle.ready) return state.SkipWithError("the battle could not be set up");
  TimeOpeningZoom(battle);
  auto& world = battle.h.world().Service<engine::WorldRenderer>();
  constexpr int kCounts = 4;
  int frames = 0;
  const auto [costs, reference] =
      TimeBesideReference(state, [&] { world.workerThreads = frames++ / kRun % kCounts; battle.h.Step(); });
  std::vector<Cost> byCount[kCounts];
  for (size_t i = 0; i < costs.size(); ++i) byCount[i / kRun % kCounts].push_back(costs[i]);
  for (int t = 0; t < kCounts; ++t) Report(state, ("threads" + std::to_string(t) + "_").c_str(), Median(byCount[t]), reference);
  state.counters["reference_us"] = reference.cpu;
}

void BM_MenuFrame_Drawn(benchmark::State& state) {
  Game game(true);
  if (!game.InScene(Constants::MenuScene)) return state.SkipWithError("the menu did not open");
  game.h.Step(game.h.FramesFor(3));  // past the opening tweens
  const auto [frames, reference] = TimeBesideReference(state, [&] { game.h.Step(); });
  Report(state, "", Median(frames), reference);
  state.counters["reference_us"] = reference.cpu;
}

void BM_ReferenceFrame(benchmark::State& state) {
  for (auto _ : state) {
    const Cost reference = ReferenceMedian();
    state.counters["median_us"] = reference.cpu;
    state.counters["wall_median_us"] = reference.wall;
  }
}

BENCHMARK(BM_BattleFrame_SimulationOnly)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_BattleFrame_Drawn)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_BattleFrame_DrawnByThreads)->Unit(benchmark::kMicrosecond)->Iterations(kFrames * 2);
BENCHMARK(BM_MenuFrame_Drawn)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
