#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/render/canvas_bands.h"
#include "engine/render/render_device.h"
#include "engine/render/software_canvas.h"

namespace {

using engine::CanvasBands;
using engine::Color;
using engine::Rect;
using engine::RenderDevice;
using engine::SoftwareCanvas;
using engine::Vector2;
using engine::Vertex2D;

constexpr int kW = 64, kH = 48;

// The device's frame as the canvas keeps pixels (ARGB).
std::vector<uint32_t> DeviceArgb(RenderDevice& d) {
  std::vector<uint32_t> px = d.ReadPixels();
  for (uint32_t& p : px) p = (p >> 8) | (p << 24);
  return px;
}

std::vector<uint32_t> CanvasPixels(const SoftwareCanvas& c) {
  std::vector<uint32_t> px;
  for (int y = 0; y < c.height(); ++y) px.insert(px.end(), c.row(y), c.row(y) + c.width());
  return px;
}

// Each triangle handed to SDL's software renderer alone, as the device would draw it.
void SdlTriangle(RenderDevice& d, const std::array<Vertex2D, 3>& t) {
  std::array<SDL_Vertex, 3> v;
  bool opaque = true;
  for (int k = 0; k < 3; ++k) {
    const Color c = t[k].color;
    v[k] = SDL_Vertex{{t[k].position.x, static_cast<float>(d.height()) - t[k].position.y}, {c.R8(), c.G8(), c.B8(), c.A8()}, {0, 0}};
    opaque = opaque && c.A8() == 255;
  }
  SDL_SetRenderDrawBlendMode(d.native(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(d.native(), nullptr, v.data(), 3, nullptr, 0);
  SDL_SetRenderDrawBlendMode(d.native(), SDL_BLENDMODE_BLEND);
}

struct Mismatch {
  int count = 0, worst = 0, x = -1, y = -1;
  uint32_t got = 0, want = 0;
};
Mismatch Compare(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int tolerance) {
  Mismatch m;
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
    int off = 0;
    for (int s = 0; s < 32; s += 8)
      off = std::max(off, std::abs(static_cast<int>((got[i] >> s) & 255) - static_cast<int>((want[i] >> s) & 255)));
    if (off <= tolerance) continue;
    if (m.count++ == 0) m = {1, off, static_cast<int>(i % kW), static_cast<int>(i / kW), got[i], want[i]};
    m.worst = std::max(m.worst, off);
  }
  return m;
}

::testing::AssertionResult Same(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int tolerance,
                                int round) {
  const Mismatch m = Compare(got, want, tolerance);
  if (m.count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << m.count << " pixels differ (worst by " << m.worst << ") after round "
                                       << round << ", first at " << m.x << "," << m.y << " (top-down): got "
                                       << std::hex << m.got << " want " << m.want;
}

// Random triangles of every kind the world hands over: specks, slivers, large ones, corners past
// the frame's edges; flat or with a colour per corner; opaque or see-through.
class Triangles {
 public:
  explicit Triangles(unsigned seed) : rng_(seed) {}
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  Color RandomColour(bool opaque) {
    return {Uniform(0, 1), Uniform(0, 1), Uniform(0, 1), opaque ? 1.0f : Uniform(0, 1)};
  }
  std::array<Vertex2D, 3> Next(bool flat, bool opaque) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng_);
    const float size = kind < 5 ? 3.0f : kind < 8 ? 15.0f : 90.0f;
    const float x = Uniform(-8, kW + 8), y = Uniform(-8, kH + 8);
    std::array<Vertex2D, 3> t;
    const Color c = RandomColour(opaque);
    for (Vertex2D& v : t) {
      v.position = {x + Uniform(-size, size), y + Uniform(-size, size)};
      // Whole and half pixels now and then: corners that land on pixel edges and centres.
      if (kind == 4) v.position = {std::round(v.position.x * 2) / 2, std::round(v.position.y * 2) / 2};
      v.color = flat ? c : RandomColour(opaque);
    }
    return t;
  }

 private:
  std::mt19937 rng_;
};

// Flat triangles (the world's faces are flat-shaded) give exactly the software renderer's pixels,
// opaque written straight and see-through blended, drawn one over another.
TEST(SoftwareCanvas, FlatTrianglesGiveTheSoftwareRenderersPixels) {
  auto device = RenderDevice::CreateHeadless(kW, kH);
  ASSERT_TRUE(device);
  SoftwareCanvas canvas;
  canvas.Resize(kW, kH);
  const Color background = Color::FromBytes(20, 90, 160);
  device->Clear(background);
  canvas.Clear(background);
  Triangles random(5);
  const int indices[3] = {0, 1, 2};
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 100; ++i) {
      const auto t = random.Next(true, i % 3 != 0);
      SdlTriangle(*device, t);
      canvas.DrawTriangles(t, indices);
    }
    ASSERT_TRUE(Same(CanvasPixels(canvas), DeviceArgb(*device), 0, round));
  }
}

// A colour per corner is interpolated across: the same pixels drawn, colours within a step or two.
TEST(SoftwareCanvas, ColoursPerCornerBlendAcrossTheTriangle) {
  auto device = RenderDevice::CreateHeadless(kW, kH);
  ASSERT_TRUE(device);
  SoftwareCanvas canvas;
  canvas.Resize(kW, kH);
  Triangles random(9);
  const int indices[3] = {0, 1, 2};
  for (int round = 0; round < 300; ++round) {
    // Each alone over black, so a pixel drawn by one side only shows up whatever its colour.
    device->Clear(Color::Black());
    canvas.Clear(Color::Black());
    const auto t = random.Next(false, round % 2 == 0);
    SdlTriangle(*device, t);
    canvas.DrawTriangles(t, indices);
    ASSERT_TRUE(Same(CanvasPixels(canvas), DeviceArgb(*device), 1, round));
  }
}

// A mesh of triangles sharing their edges, its corners anywhere between pixels, covers every pixel
// of its outline once: none left out, none blended twice.
TEST(SoftwareCanvas, SharedEdgesLeaveNoGapAndBlendNoPixelTwice) {
  std::mt19937 rng(3);
  auto jitter = [&] { return std::uniform_real_distribution<float>(-0.2f, 0.2f)(rng); };
  const Color ink = Color::FromBytes(200, 120, 40, 128);
  for (int round = 0; round < 20; ++round) {
    SoftwareCanvas canvas;
    canvas.Resize(kW, kH);
    canvas.Clear(Color::Black());
    // A grid over the rectangle 4..60 x 4..44, inner corners moved off it (each cell stays convex).
    constexpr int kCols = 7, kRows = 5;
    std::vector<Vertex2D> v;
    for (int r = 0; r <= kRows; ++r)
      for (int c = 0; c <= kCols; ++c) {
        Vector2 p{4.0f + 8.0f * c, 4.0f + 8.0f * r};
        if (c > 0 && c < kCols && r > 0 && r < kRows) p = {p.x + 8 * jitter(), p.y + 8 * jitter()};
        v.push_back({p, ink, {}});
      }
    std::vector<int> idx;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const int a = r * (kCols + 1) + c, b = a + 1, d = a + kCols + 1, e = d + 1;
        // Either diagonal, and either winding.
        if ((r + c + round) % 2) idx.insert(idx.end(), {a, b, e, a, e, d});
        else idx.insert(idx.end(), {a, d, b, b, d, e});
      }
    canvas.DrawTriangles(v, idx);
    const uint32_t once = SoftwareCanvas::Blend(SoftwareCanvas::Pack(ink), SoftwareCanvas::Pack(Color::Black()), 128);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Top-down rows: the rectangle spans rows 4..43 from the top as from the bottom.
        const bool inside = x >= 4 && x < 60 && y >= 4 && y < 44;
        ASSERT_EQ(canvas.At(x, y), inside ? once : SoftwareCanvas::Pack(Color::Black()))
            << "pixel " << x << "," << y << " in round " << round;
      }
  }
}

// Clipped, a triangle draws what it draws unclipped inside the clip and nothing outside it; an
// empty clip draws nothing.
TEST(SoftwareCanvas, TheClipCutsWithoutMovingAnEdge) {
  Triangles random(21);
  const int indices[3] = {0, 1, 2};
  const Rect clip(10.4f, 7.6f, 30, 20);  // rounds to columns 10..39, rows 20..39 from the top
  SoftwareCanvas whole, clipped;
  whole.Resize(kW, kH);
  clipped.Resize(kW, kH);
  for (int round = 0; round < 200; ++round) {
    whole.Clear(Color::Black());
    clipped.Clear(Color::Black());
    const auto t = random.Next(round % 2 == 0, round % 3 != 0);
    whole.DrawTriangles(t, indices);
    clipped.SetClip(clip);
    clipped.DrawTriangles(t, indices);
    clipped.SetClip(Rect(20, 20, 0, 10));
    clipped.DrawTriangles(t, indices);
    clipped.ClearClip();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inside = x >= 10 && x < 40 && y >= 20 && y < 40;
        ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : SoftwareCanvas::Pack(Color::Black()))
            << "pixel " << x << "," << y << " in round " << round;
      }
  }
}

// The device's canvas is its frame, on the headless device and on a window drawn in software; SDL
// draws on over it afterwards.
TEST(SoftwareCanvas, TheDeviceCanvasIsTheFrameOnEitherDevice) {
  std::vector<std::unique_ptr<RenderDevice>> devices;
  devices.push_back(RenderDevice::CreateHeadless(540, 960));
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "dummy") devices.push_back(RenderDevice::CreateWindow("canvas"));
  Triangles random(13);
  for (auto& device : devices) {
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->software());
    device->Clear(Color::Black());
    device->FillRect({0, 0, 540, 960}, Color::FromBytes(10, 20, 30));
    SoftwareCanvas mine;
    mine.Resize(540, 960);
    SoftwareCanvas* canvas = device->BeginCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(device->BeginCanvas(), nullptr) << "one at a time";
    ASSERT_EQ(canvas->width(), 540);
    ASSERT_EQ(canvas->height(), 960);
    canvas->Clear(Color::FromBytes(10, 20, 30));
    mine.Clear(Color::FromBytes(10, 20, 30));
    std::vector<Vertex2D> v;
    std::vector<int> idx;
    for (int i = 0; i < 200; ++i) {
      auto t = random.Next(i % 2 == 0, i % 3 != 0);
      for (Vertex2D& c : t) c.position = {c.position.x * 8, c.position.y * 20};
      for (const Vertex2D& c : t) {
        idx.push_back(static_cast<int>(v.size()));
        v.push_back(c);
      }
    }
    canvas->DrawTriangles(v, idx);
    mine.DrawTriangles(v, idx);
    device->EndCanvas();
    device->FillRect({0, 0, 10, 10}, Color::Red());
    auto want = CanvasPixels(mine);
    for (int y = 950; y < 960; ++y)
      for (int x = 0; x < 10; ++x) want[static_cast<size_t>(y) * 540 + x] = SoftwareCanvas::Pack(Color::Red());
    std::vector<uint32_t> got = device->ReadPixels();
    for (uint32_t& p : got) p = (p >> 8) | (p << 24);
    // A window's frame may have no alpha of its own.
    if (!device->headless())
      for (auto* px : {&got, &want})
        for (uint32_t& p : *px) p |= 0xFF000000u;
    EXPECT_EQ(got, want) << (device->headless() ? "headless" : "window");
    device->Present();
  }
}

// Opaque triangles drawn once with their places as tags, then the others over them, each held back
// where a tag says a later one is there: the pixels of drawing them all in order, see-through
// ones included among the others, whether or not blocks of tags all behind a triangle skip the tests.
TEST(SoftwareCanvas, TagsKeepTheOrderOfTrianglesDrawnLater) {
  Triangles random(17);
  std::mt19937 pick(4);
  for (int round = 0; round < 20; ++round) {
    std::vector<Vertex2D> v;
    std::vector<int> idx, stillIdx, movingIdx;
    std::vector<int32_t> stillPlaces, movingPlaces;
    for (int i = 0; i < 300; ++i) {
      const bool still = pick() % 2 == 0;
      const auto t = random.Next(i % 4 != 0, still || i % 3 != 0);
      const int first = static_cast<int>(v.size());
      v.insert(v.end(), t.begin(), t.end());
      idx.insert(idx.end(), {first, first + 1, first + 2});
      auto& into = still ? stillIdx : movingIdx;
      into.insert(into.end(), {first, first + 1, first + 2});
      if (still)
        stillPlaces.push_back(static_cast<int32_t>(stillPlaces.size()));
      else
        movingPlaces.push_back(static_cast<int32_t>(stillPlaces.size()));  // the still ones before it
    }
    SoftwareCanvas inOrder, tagged;
    inOrder.Resize(kW, kH);
    tagged.Resize(kW, kH);
    inOrder.Clear(Color::Black());
    tagged.Clear(Color::Black());
    inOrder.DrawTriangles(v, idx);
    std::vector<int32_t> tags;
    tagged.DrawTagged(v, stillIdx, stillPlaces, tags, true);
    SoftwareCanvas blocked;  // the same, skipping the tests where a block's tags say all is behind
    blocked.Resize(kW, kH);
    blocked.CopyFrom(tagged);
    std::vector<int32_t> maxima, tagsAgain = tags;
    SoftwareCanvas::TagMaxima(tags, kW, kH, maxima);
    std::vector<SoftwareCanvas::Corner> made;
    for (const Vertex2D& x : v) made.push_back(SoftwareCanvas::CornerOf(x.position, x.color, static_cast<float>(kH)));
    const int64_t held = tagged.DrawTagged(v, movingIdx, movingPlaces, tags, false);
    EXPECT_GT(held, 0);
    ASSERT_TRUE(Same(CanvasPixels(tagged), CanvasPixels(inOrder), 0, round));
    EXPECT_EQ(blocked.DrawTagged(made, movingIdx, movingPlaces, tagsAgain, false, maxima), held);
    ASSERT_TRUE(Same(CanvasPixels(blocked), CanvasPixels(inOrder), 0, round));
  }
}

}  // namespace

namespace {

// Corners made ahead (as the world builds them) draw and tag exactly what the vertices do.
TEST(SoftwareCanvas, CornersMadeAheadDrawWhatTheirVerticesDraw) {
  Triangles random(23);
  std::vector<Vertex2D> v;
  std::vector<int> idx;
  std::vector<int32_t> places;
  for (int i = 0; i < 600; ++i) {
    const auto t = random.Next(i % 4 != 0, i % 3 != 0);
    const int first = static_cast<int>(v.size());
    v.insert(v.end(), t.begin(), t.end());
    idx.insert(idx.end(), {first, first + 1, first + 2});
    places.push_back(i / 2);
  }
  std::vector<SoftwareCanvas::Corner> corners;
  for (const Vertex2D& x : v) corners.push_back(SoftwareCanvas::CornerOf(x.position, x.color, static_cast<float>(kH)));
  for (bool writeTags : {true, false}) {
    SoftwareCanvas fromVertices, fromCorners;
    for (SoftwareCanvas* c : {&fromVertices, &fromCorners}) {
      c->Resize(kW, kH);
      c->Clear(Color::Black());
    }
    std::vector<int32_t> tagsA(static_cast<size_t>(kW) * kH, 150), tagsB = tagsA;
    const int64_t heldA = fromVertices.DrawTagged(v, idx, places, tagsA, writeTags);
    const int64_t heldB = fromCorners.DrawTagged(corners, idx, places, tagsB, writeTags);
    EXPECT_EQ(CanvasPixels(fromCorners), CanvasPixels(fromVertices));
    EXPECT_EQ(tagsB, tagsA);
    EXPECT_EQ(heldB, heldA);
  }
}

}  // namespace

namespace {

// Drawn in bands of rows, in turn or on worker threads, triangles give the pixels, tags and pixels
// held back of drawing them whole: still ones writing their tags, others tested against them with
// and without the blocks' maxima, then untagged ones; flat, shaded, see-through, specks, huge ones
// and corners far outside, under a clip or none.
TEST(SoftwareCanvas, BandsOfRowsDrawWhatTheWholeFrameDraws) {
  engine::WorkerPool pool(3);
  struct Case {
    int bands, runs;
    bool onWorkers;
    bool clipped;
  };
  const Case cases[] = {{1, 1, false, false}, {2, 3, true, false}, {4, 4, true, true}, {6, 1, false, false},
                        {6, 7, true, false}, {40, 2, true, true}};
  Triangles random(31);
  std::mt19937 pick(8);
  for (int round = 0; round < 12; ++round) {
    std::vector<SoftwareCanvas::Corner> corners;
    std::vector<int> stillIdx, movingIdx, plainIdx;
    std::vector<int32_t> stillPlaces, movingPlaces;
    for (int i = 0; i < 400; ++i) {
      const int kind = static_cast<int>(pick() % 3);
      auto t = random.Next(i % 4 != 0, kind == 0 || i % 3 != 0);
      if (i % 29 == 0) t[i % 3].position = {random.Uniform(-1e7f, 1e7f), random.Uniform(-1e7f, 1e7f)};
      const int first = static_cast<int>(corners.size());
      for (const Vertex2D& v : t) corners.push_back(SoftwareCanvas::CornerOf(v.position, v.color, static_cast<float>(kH)));
      auto& into = kind == 0 ? stillIdx : kind == 1 ? movingIdx : plainIdx;
      into.insert(into.end(), {first, first + 1, first + 2});
      if (kind == 0) stillPlaces.push_back(static_cast<int32_t>(stillPlaces.size()));
      if (kind == 1) movingPlaces.push_back(static_cast<int32_t>(stillPlaces.size()));
    }
    for (const Case& c : cases) {
      const Rect clip = c.clipped ? Rect(5.2f, 3.7f, 50, 37) : Rect(0, 0, kW, kH);
      struct Drawn {
        SoftwareCanvas canvas;
        std::vector<int32_t> tags = std::vector<int32_t>(static_cast<size_t>(kW) * kH, -1), maxima;
        int64_t held = 0, heldBlocked = 0;
      } whole, banded;
      for (Drawn* d : {&whole, &banded}) {
        d->canvas.Resize(kW, kH);
        d->canvas.Clear(Color::FromBytes(9, 8, 7));
        d->canvas.SetClip(clip);
      }
      whole.canvas.DrawTagged(corners, stillIdx, stillPlaces, whole.tags, true);
      SoftwareCanvas::TagMaxima(whole.tags, kW, kH, whole.maxima);
      whole.held = whole.canvas.DrawTagged(corners, movingIdx, movingPlaces, whole.tags, false);
      whole.heldBlocked = whole.canvas.DrawTagged(corners, movingIdx, movingPlaces, whole.tags, false, whole.maxima);
      whole.canvas.DrawTriangles(corners, plainIdx);

      CanvasBands bands;
      engine::WorkerPool* workers = c.onWorkers ? &pool : nullptr;
      auto draw = [&](std::span<const int> idx, std::span<const int32_t> places, bool write, bool blocked) {
        bands.Begin(kW, kH, c.bands, c.runs);
        bands.ForRuns(static_cast<int>(places.size()), workers, [&](int run, int from, int to) {
          for (int t = from; t < to; ++t) bands.Add(run, corners, idx[3 * t], idx[3 * t + 1], idx[3 * t + 2], places[t]);
        });
        const CanvasBands::Tagging tagging{banded.tags, write, blocked ? banded.maxima : std::span<const int32_t>{}};
        return bands.Draw(banded.canvas, corners, &tagging, workers);
      };
      draw(stillIdx, stillPlaces, true, false);
      SoftwareCanvas::TagMaxima(banded.tags, kW, kH, banded.maxima);
      banded.held = draw(movingIdx, movingPlaces, false, false);
      banded.heldBlocked = draw(movingIdx, movingPlaces, false, true);
      bands.Begin(kW, kH, c.bands, c.runs);
      bands.AddAll(corners, plainIdx, workers);
      bands.Draw(banded.canvas, corners, nullptr, workers);

      const std::string what =
          std::to_string(c.bands) + " bands, " + std::to_string(c.runs) + " runs, round " + std::to_string(round);
      EXPECT_GT(whole.held, 0) << what;
      EXPECT_EQ(banded.held, whole.held) << what;
      EXPECT_EQ(banded.heldBlocked, whole.heldBlocked) << what;
      EXPECT_EQ(banded.tags, whole.tags) << what;
      ASSERT_TRUE(Same(CanvasPixels(banded.canvas), CanvasPixels(whole.canvas), 0, round)) << what;
    }
  }
}

}  // namespace
