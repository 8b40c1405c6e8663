// Saving rewrites the whole record through a synced temporary file and a rename: it must stay cheap.
#include <benchmark/benchmark.h>

#include "Core/LocalDB.h"
#include "engine/testing/harness.h"

namespace {

void BM_SaveGameData(benchmark::State& state) {
  engine::testing::Harness h;
  std::vector<std::string> units;
  for (int i = 0; i < 40; ++i) units.push_back("Unit" + std::to_string(i));
  auto& db = h.world().CreateObject("LocalDB").AddComponent<Quorvane::LocalDB>();
  db.Configure(units, {units.begin(), units.begin() + 8}, 10);
  db.LoadGameData();
  int coins = 0;
  for (auto _ : state) {
    db.GameData()->Coins = ++coins;
    db.SaveGameData();
  }
}
BENCHMARK(BM_SaveGameData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
