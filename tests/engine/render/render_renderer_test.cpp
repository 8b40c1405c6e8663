/*
 * Runs whole frames through a world's renderer and checks what reaches the device or the disk.
 * World::Step makes a frame once a device is set: the background is painted, then the drawers run
 * by order number, with ties in the order added. The screenshot tests load the PNG back and
 * compare it with the pixels drawn. A renderer with a screenshot path writes its last frame when
 * its world is destroyed, so that test closes the world's block before it looks for the file.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "render_test_util.h"

namespace {

using engine::Color;
using engine::Renderer;
using engine::RenderDevice;
using engine::World;
using render_test::Near;

std::filesystem::path TempFile(const std::string& name) {
  // The process id keeps test runs going on at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("quorvane_render_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

// The pixel at (x, y) from the bottom left of a PNG loaded back from disk.
Color PngPixel(const std::filesystem::path& file, int x, int y, int* width = nullptr) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return Color::Clear();
  // Converting to one fixed layout lets the pixel be read as a packed value, whatever format the
  // PNG was loaded in.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(loaded);
  if (width) *width = s->w;
  // The pitch is in bytes and may include padding, so the row step is pitch / 4 and not the width.
  // The row is flipped because surfaces store the top row first.
  uint32_t p = static_cast<const uint32_t*>(s->pixels)[(s->h - 1 - y) * (s->pitch / 4) + x];
  SDL_FreeSurface(s);
  return engine::UnpackRGBA(p);
}

// The renderer is a service of the world, so the world has to be declared before the reference to
// it.
class RendererTest : public ::testing::Test {
 protected:
  engine::LogCapture log;
  World world;
  Renderer& renderer = world.Service<Renderer>();
  // The renderer takes ownership of the device. The returned pointer is for looking at it and
  // lasts as long as the renderer keeps that device.
  RenderDevice* Attach(int w = 32, int h = 24) {
    renderer.SetDevice(RenderDevice::CreateHeadless(w, h));
    return renderer.device();
  }
};

TEST_F(RendererTest, WithoutADeviceNothingIsDrawn) {
  int calls = 0;
  renderer.AddDrawer(0, [&](RenderDevice&) { ++calls; });
  world.Step(1.0 / 64);
  // A step without a device neither calls the drawers nor counts as a frame.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(renderer.framesDrawn(), 0);
}

TEST_F(RendererTest, DrawersRunByOrderThenInTheOrderAdded) {
  RenderDevice* d = Attach();
  std::vector<std::string> calls;
  renderer.AddDrawer(1000, [&](RenderDevice&) { calls.push_back("ui"); });
  renderer.AddDrawer(500, [&](RenderDevice&) { calls.push_back("bars"); });
  renderer.AddDrawer(0, [&](RenderDevice&) { calls.push_back("world"); });
  renderer.AddDrawer(500, [&](RenderDevice&) { calls.push_back("bars2"); });
  int overlay = renderer.AddDrawer(engine::DrawOrder::Overlay, [&](RenderDevice&) { calls.push_back("debug"); });
  world.Step(1.0 / 64);
  // The two drawers at 500 keep the order in which they were added, while the world's drawer comes
  // first although it was added third.
  EXPECT_EQ(calls, (std::vector<std::string>{"world", "bars", "bars2", "ui", "debug"}));

  calls.clear();
  renderer.RemoveDrawer(overlay);
  world.Step(1.0 / 64);
  EXPECT_EQ(calls, (std::vector<std::string>{"world", "bars", "bars2", "ui"}));
  EXPECT_EQ(renderer.framesDrawn(), 2);
  (void)d;
}

TEST_F(RendererTest, LaterOrdersPaintOverEarlierOnesOnTheBackground) {
  RenderDevice* d = Attach();
  renderer.background = Color(0, 0, 1, 1);
  renderer.AddDrawer(1000, [](RenderDevice& dev) { dev.FillRect({0, 0, 16, 24}, Color::Green()); });
  renderer.AddDrawer(0, [](RenderDevice& dev) { dev.FillRect({0, 0, 32, 12}, Color::Red()); });
  world.Step(1.0 / 64);
  // (4, 4) lies in both rects and shows the one with the higher order, though it was added first.
  // (20, 4) is in the red rect alone, and (20, 20) shows the background.
  EXPECT_TRUE(Near(d->ReadPixel(4, 4), Color::Green()));
  EXPECT_TRUE(Near(d->ReadPixel(20, 4), Color::Red()));
  EXPECT_TRUE(Near(d->ReadPixel(20, 20), Color::Blue()));
}

TEST_F(RendererTest, ADrawerRemovedDuringTheFrameIsNotCalled) {
  Attach();
  int later = 0, calls = 0;
  // The id is captured by reference because the second drawer does not exist yet; it is filled in
  // before the first frame.
  renderer.AddDrawer(0, [&](RenderDevice&) { renderer.RemoveDrawer(later); });
  later = renderer.AddDrawer(1, [&](RenderDevice&) { ++calls; });
  world.Step(1.0 / 64);
  EXPECT_EQ(calls, 0);
}

TEST_F(RendererTest, ClipsLeftPushedByADrawerAreUndone) {
  RenderDevice* d = Attach();
  renderer.AddDrawer(0, [](RenderDevice& dev) { dev.PushClip({0, 0, 4, 4}); });
  renderer.AddDrawer(1, [](RenderDevice& dev) { dev.FillRect({0, 0, 32, 24}, Color::White()); });
  world.Step(1.0 / 64);
  // The leftover 4x4 clip would have kept the second drawer's fill away from (20, 20).
  EXPECT_TRUE(Near(d->ReadPixel(20, 20), Color::White()));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "clips"), 1);
}

TEST(Screenshot, APngLoadsBackWithTheSamePixels) {
  auto device = RenderDevice::CreateHeadless(40, 30);
  device->Clear(Color::Black());
  device->FillRect({5, 3, 10, 6}, Color::FromBytes(200, 100, 50));
  device->FillRect({20, 20, 8, 8}, Color::FromBytes(10, 220, 130));
  auto file = TempFile("device.png");
  ASSERT_TRUE(device->SaveScreenshot(file));
  int width = 0;
  // The samples are one point in each rect and one on the background. PNG is lossless, so the
  // tolerance is 0.
  for (auto [x, y] : {std::pair{7, 4}, std::pair{22, 25}, std::pair{35, 2}})
    EXPECT_TRUE(Near(PngPixel(file, x, y, &width), device->ReadPixel(x, y), 0)) << x << "," << y;
  EXPECT_EQ(width, 40);
  std::filesystem::remove(file);
}

TEST(Screenshot, TheRendererWritesTheLastFrameDrawn) {
  engine::LogCapture log;
  auto file = TempFile("last.png");
  // A file left by an earlier run would make the check for no file yet fail.
  std::filesystem::remove(file);
  {
    World world;
    Renderer& renderer = world.Service<Renderer>();
    renderer.SetDevice(RenderDevice::CreateHeadless(16, 16));
    renderer.screenshotPath = file;
    int frame = 0;
    // The first frame is red and the later one green, so the colour in the file tells which frame
    // was written.
    renderer.AddDrawer(0, [&](RenderDevice& d) { d.FillRect({0, 0, 8, 8}, ++frame == 1 ? Color::Red() : Color::Green()); });
    world.Step(1.0 / 64);
    world.Step(1.0 / 64);
    EXPECT_FALSE(std::filesystem::exists(file)) << "written once, at the end";
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(Near(PngPixel(file, 2, 2), Color::Green(), 0));
  EXPECT_TRUE(Near(PngPixel(file, 12, 12), Color::Black(), 0));
  std::filesystem::remove(file);
}

TEST(Screenshot, WithoutAFrameThereIsNothingToWrite) {
  engine::LogCapture log;
  World world;
  Renderer& renderer = world.Service<Renderer>();
  renderer.screenshotPath = TempFile("never.png");
  EXPECT_FALSE(renderer.WriteScreenshot());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No frame"), 1);
  // With the path cleared, no further screenshot is asked for when the world goes.
  renderer.screenshotPath.clear();
}

}  // namespace
