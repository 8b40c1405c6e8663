// One world frame with many updating components and many waiting tasks.
#include <benchmark/benchmark.h>

#include "engine/async/async.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace {

constexpr int kObjects = 10000;

struct Mover : engine::Component {
  float x = 0;
  void Update() override { x += 1; }
  // A long wait tied to this component, as a unit's cooldown would be.
  engine::Task<> Rest() { co_await engine::Delay(1e6); }
  // Resumed every frame, as a frame routine is.
  engine::Task<> Tick() {
    for (;;) {
      x += 1;
      co_await engine::NextFrame();
    }
  }
};

template <class Start>
void RunFrames(benchmark::State& state, Start start) {
  engine::World world;
  world.time().setFixedStep(1.0 / 64);
  for (int i = 0; i < kObjects; ++i) start(world.CreateObject("unit").AddComponent<Mover>());
  world.Step();  // start steps run once, outside the measure
  for (auto _ : state) world.Step();
  state.counters["waits"] = static_cast<double>(world.Service<engine::TaskScheduler>().PendingCount());
}

// The frame the target is about: updates plus waits that stay pending.
void BM_FrameUpdatesAndPendingDelays(benchmark::State& state) {
  RunFrames(state, [](Mover& m) { m.Rest().Forget(); });
}

// Every wait resumes each frame and waits again.
void BM_FrameUpdatesAndResumingTasks(benchmark::State& state) {
  RunFrames(state, [](Mover& m) { m.Tick().Forget(); });
}

}  // namespace

BENCHMARK(BM_FrameUpdatesAndPendingDelays)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameUpdatesAndResumingTasks)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
