// A save with the shipped catalogue: what it holds the frame loop for with the writer thread, and,
// beside it, the whole synced write done on the loop.
#include <benchmark/benchmark.h>

#include "Core/FileManager.h"
#include "Core/LocalDB.h"
#include "Scenes/GameLauncher.h"
#include "engine/core/file_writer.h"
#include "engine/testing/harness.h"

namespace {

void Save(benchmark::State& state, bool writerThread) {
  engine::testing::Harness h;
  h.world().Service<engine::FileWriter>().SetInline(!writerThread);
  Quorvane::GameLauncher::RegisterScenes(h.world());
  h.world().LoadSceneNow(Quorvane::GameLauncher::BootScene);
  h.Step();  // the boot loads the save with the designer data's units and arenas
  Quorvane::LocalDB* db = Quorvane::LocalDB::Instance;
  if (!db || !db->GameData()) {
    state.SkipWithError("the boot scene made no save");
    return;
  }
  int coins = 0;
  for (auto _ : state) {
    db->GameData()->Coins = ++coins;
    db->SaveGameData();
  }
  Quorvane::FileManager::Flush();
  state.counters["units"] = static_cast<double>(db->GameData()->Units.size());
}

void BM_SaveGameData_FrameLoopHold(benchmark::State& state) { Save(state, true); }
void BM_SaveGameData_WholeWriteOnTheLoop(benchmark::State& state) { Save(state, false); }

BENCHMARK(BM_SaveGameData_FrameLoopHold)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveGameData_WholeWriteOnTheLoop)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
