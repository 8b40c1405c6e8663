#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/core/worker_pool.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_bands.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"
#include "engine/render/world_renderer.h"
#include "engine/testing/harness.h"

namespace {

using namespace engine;

// A battlefield of cols x rows tiles, walls around every fifth tile, a unit with a bar on every third.
struct Field {
  testing::Harness h;
  Camera* cam = nullptr;

  Field(int cols, int rows, bool withDevice) {
    if (withDevice) h.world().Service<Renderer>().SetDevice(RenderDevice::CreateHeadless(540, 960));
    Object& c = h.world().CreateObject("Main Camera");
    c.setTag("MainCamera");
    c.transform().setRotation(Quaternion::Euler(55, 0, 0));
    float apothem = 3.0f * std::sqrt(3.0f) / 2;  // tiles laid out for radius 3, drawn at 3.075
    Vector3 centre{(cols - 1) * 0.75f * kHexCornerRadius, 0, (rows - 1) * apothem};
    c.transform().setPosition(centre - c.transform().forward() * 100);
    cam = &c.AddComponent<Camera>();
    cam->orthographicSize = 55;
    cam->SetPixelSize(540, 960);
    auto player = MakeMaterial("PlayerHex", Color::FromBytes(60, 110, 220));
    auto enemy = MakeMaterial("EnemyHex", Color::FromBytes(210, 70, 60));
    auto wall = MakeMaterial("Wall", Color::FromBytes(200, 200, 200));
    auto unit = MakeMaterial("Unit", Color::FromBytes(40, 200, 80));
    int n = 0;
    for (int col = 0; col < cols; ++col)
      for (int row = 0; row < rows; ++row, ++n) {
        Vector3 p{col * 1.5f * 3.0f, 0, row * 2 * apothem + (col & 1 ? apothem : 0)};
        Object& tile = h.world().CreateObject("Hex");
        tile.transform().setPosition(p);
        h.world().CreateObject("Model", &tile.transform())
            .AddComponent<MeshRenderer>(PrimitiveType::HexPrism, row < rows / 2 ? player : enemy);
        if (n % 5 == 0)
          for (int j = 0; j < 6; ++j) {
            float a = -(30 + 60.0f * j) * 0.017453293f;
            Object& w = h.world().CreateObject("Wall");
            w.transform().setPosition(p + Vector3{std::cos(a) * apothem, 1.25f, std::sin(a) * apothem});
            // Along the edge: perpendicular to the way out through its midpoint.
            w.transform().setRotation(Quaternion::LookRotation({std::sin(a), 0, -std::cos(a)}));
            w.transform().setLocalScale({0.35f, 1.5f, kHexCornerRadius});
            w.AddComponent<MeshRenderer>(PrimitiveType::Box, wall);
          }
        if (n % 3 == 0) {
          Object& u = h.world().CreateObject("Unit");
          u.transform().setPosition(p + Vector3{1, 0.5f, 0});
          Object& model = h.world().CreateObject("Model", &u.transform());
          model.transform().setLocalPosition({0, 1, 0});
          model.AddComponent<MeshRenderer>(PrimitiveType::Capsule, unit);
          u.AddComponent<Animator>().SetBool("isWalking", true);
          Object& bar = h.world().CreateObject("Bar", &u.transform());
          bar.transform().setLocalPosition({0, 3, 0});
          bar.AddComponent<WorldBar>().fill = 0.7f;
        }
      }
  }
};

void BM_BuildWorld(benchmark::State& state) {
  Field f(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), false);
  auto& w = f.h.world().Service<WorldRenderer>();
  for (auto _ : state) {
    w.Build(*f.cam);
    benchmark::DoNotOptimize(w.indices().data());
  }
  state.counters["triangles"] = w.stats().triangles;
  state.counters["renderers"] = w.rendererCount();
}
BENCHMARK(BM_BuildWorld)->Arg(10)->Arg(18)->Unit(benchmark::kMicrosecond);

// A whole headless frame: animators, bars, the world through the software renderer.
void BM_HeadlessFrame(benchmark::State& state) {
  Field f(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), true);
  for (auto _ : state) f.h.Step();
  state.counters["triangles"] = f.h.world().Service<WorldRenderer>().stats().triangles;
}
BENCHMARK(BM_HeadlessFrame)->Arg(10)->Arg(18)->Unit(benchmark::kMillisecond);

// A crowd's worth of small triangles, as walking units give the rasteriser: a few pixels across,
// half of them shaded per corner, all opaque, drawn against the still layer's tags, with a still
// thing in front of them here and there.
struct SmallTriangles {
  static constexpr int w = 540, h = 960, count = 18000;
  SoftwareCanvas canvas;
  std::vector<SoftwareCanvas::Corner> corners;
  std::vector<int> indices;
  std::vector<int32_t> places, tags = std::vector<int32_t>(static_cast<size_t>(w) * h, 0), maxima;

  SmallTriangles() {
    canvas.Resize(w, h);
    canvas.Clear(Color::Black());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x / 40 + y / 40) % 7 == 0 && x % 40 < 20 && y % 40 < 20) tags[static_cast<size_t>(y) * w + x] = 2;
    SoftwareCanvas::TagMaxima(tags, w, h, maxima);
    uint32_t seed = 12345;
    auto next = [&](int n) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    // Top to bottom, as the far-to-near order of a field seen from above roughly runs.
    std::vector<int> rows(count);
    for (int& y : rows) y = next(h - 8);
    std::sort(rows.begin(), rows.end());
    for (int t = 0; t < count; ++t) {
      const int x = next(w - 8), y = rows[t];
      const bool shaded = t % 2 == 0;
      const uint32_t base = 0xFF000000u | static_cast<uint32_t>(next(1 << 24));
      for (int k = 0; k < 3; ++k) {
        indices.push_back(static_cast<int>(corners.size()));
        const uint32_t argb = shaded ? 0xFF000000u | static_cast<uint32_t>(next(1 << 24)) : base;
        corners.push_back({x + next(7), y + next(7), argb});
      }
      places.push_back(1);
    }
  }
};

void BM_CanvasSmallTriangles(benchmark::State& state) {
  SmallTriangles f;
  for (auto _ : state) {
    const int64_t held = f.canvas.DrawTagged(f.corners, f.indices, f.places, f.tags, false, f.maxima);
    benchmark::DoNotOptimize(held);
  }
  state.counters["triangles"] = f.count;
}
BENCHMARK(BM_CanvasSmallTriangles)->Unit(benchmark::kMicrosecond);

// The same binned by rows and drawn in bands on a pool of the given threads beside this one
// (binning included); time taken, and CPU time over every thread.
void BM_CanvasSmallTrianglesInBands(benchmark::State& state) {
  SmallTriangles f;
  WorkerPool pool(static_cast<int>(state.range(0)));
  CanvasBands bands;
  const CanvasBands::Tagging tagging{f.tags, false, f.maxima};
  for (auto _ : state) {
    bands.Begin(f.w, f.h, CanvasBands::CountFor(&pool), CanvasBands::RunsFor(&pool));
    bands.ForRuns(f.count, &pool, [&](int run, int from, int to) {
      for (int t = from; t < to; ++t)
        bands.Add(run, f.corners, f.indices[3 * t], f.indices[3 * t + 1], f.indices[3 * t + 2], f.places[t]);
    });
    const int64_t held = bands.Draw(f.canvas, f.corners, &tagging, &pool);
    benchmark::DoNotOptimize(held);
  }
  state.counters["bands"] = bands.count();
}
BENCHMARK(BM_CanvasSmallTrianglesInBands)->DenseRange(0, 3)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
