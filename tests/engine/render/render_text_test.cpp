/*
 * Checks that text is measured without rendering, rendered as white textures whose alpha is the
 * ink, and cached with the least recently used run dropped first. The fixture tests share a setup
 * with a fresh world and its text renderer, and the cache tests tell a hit from a miss by whether
 * the render count moves. The last test builds its own world, with an assets path that holds no
 * font.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/render_device.h"

namespace {

using engine::TextRenderer;
using engine::Texture;

int InkPixels(const Texture& t) {
  // A texture without pixels counts as no ink, so callers can pass a failed run.
  if (!t.pixels()) return 0;
  // Alpha must be above 128 to count, which leaves out faint edges.
  return int(std::count_if(t.pixels()->begin(), t.pixels()->end(), [](uint32_t p) { return (p & 0xFF) > 128; }));
}

class Text : public ::testing::Test {
 protected:
  engine::LogCapture log;
  engine::World world;
  TextRenderer& text = world.Service<TextRenderer>();
};

TEST_F(Text, RunsAreWhiteInkOnClear) {
  Texture t = text.RenderRun("Quorvane 123", 32);
  ASSERT_TRUE(t) << "is the font in assets/fonts?";
  EXPECT_GT(InkPixels(t), 50);
  EXPECT_GT(t.height(), 30);
  bool allWhite = std::all_of(t.pixels()->begin(), t.pixels()->end(),
                              [](uint32_t p) { return (p & 0xFF) == 0 || (p >> 8) == 0xFFFFFFu; });
  EXPECT_TRUE(allWhite);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(Text, MeasureMatchesTheRunAndGrowsWithLengthAndSize) {
  auto one = text.Measure("Play", 24);
  auto two = text.Measure("Play again", 24);
  auto big = text.Measure("Play", 48);
  EXPECT_GT(one.x, 0);
  EXPECT_GT(two.x, one.x);
  // Twice the size should be about twice as wide; 1.7 leaves some slack.
  EXPECT_GT(big.x, one.x * 1.7f);
  EXPECT_GT(big.y, one.y);
  EXPECT_GT(text.Measure("Play", 24, true).x, one.x) << "bold is wider";
  // Has to come before the RenderRun below, which raises the count.
  EXPECT_EQ(text.renderCount(), 0) << "measuring renders nothing";
  Texture t = text.RenderRun("Play again", 24);
  EXPECT_EQ(float(t.width()), two.x);
  EXPECT_EQ(text.Measure("", 24).x, 0);
  EXPECT_GT(text.LineHeight(24), 0);
  EXPECT_FALSE(text.RenderRun("", 24));
}

TEST_F(Text, UnicodeRendersToo) {
  EXPECT_GT(InkPixels(text.RenderRun("Ärger × 2 — ok", 20)), 20);
}

TEST_F(Text, RunsAreCachedByTextSizeAndWeight) {
  Texture a = text.RenderRun("Gold", 20);
  EXPECT_EQ(text.RenderRun("Gold", 20), a);
  EXPECT_EQ(text.renderCount(), 1);
  text.RenderRun("Gold", 21);
  text.RenderRun("Gold", 20, true);
  EXPECT_EQ(text.renderCount(), 3);
  EXPECT_EQ(text.cachedRuns(), 3u);
}

TEST_F(Text, TheCacheDropsTheLeastRecentlyUsedRun) {
  text.SetCacheCapacity(2);
  text.RenderRun("a", 20);
  text.RenderRun("b", 20);
  text.RenderRun("a", 20);  // a is now the newer
  text.RenderRun("c", 20);  // so b goes
  EXPECT_EQ(text.cachedRuns(), 2u);
  EXPECT_EQ(text.renderCount(), 3);
  // Asked for before b: bringing b back first would push out a, by then older than c.
  text.RenderRun("a", 20);
  EXPECT_EQ(text.renderCount(), 3) << "a stayed";
  text.RenderRun("b", 20);
  EXPECT_EQ(text.renderCount(), 4) << "b was dropped";
}

TEST_F(Text, RunsDrawOnAHeadlessDevice) {
  Texture t = text.RenderRun("HH", 32);
  auto device = engine::RenderDevice::CreateHeadless(t.width(), t.height());
  device->Clear(engine::Color::Black());
  device->DrawTexture(t, {0, 0, float(t.width()), float(t.height())}, {0, 0, 1, 1}, engine::Color::Red());
  int red = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      auto c = device->ReadPixel(x, y);
      if (c.r > 0.9f && c.g < 0.1f) ++red;
      // Red ink over black adds no green at any alpha, so this holds on soft edges too.
      EXPECT_LT(c.g, 0.01f);
    }
  EXPECT_GT(red, 50);
}

TEST(TextWithoutFont, MeasuresRoughlyAndDrawsNothing) {
  engine::LogCapture log;
  engine::World world;
  // Set before the renderer is first fetched. The fixture fetches it while being constructed, too
  // early for a test body to change the path.
  world.application().setAssetsPath(std::filesystem::temp_directory_path() / "quorvane_no_assets_here");
  TextRenderer& text = world.Service<TextRenderer>();
  EXPECT_GT(text.Measure("abc", 20).x, text.Measure("a", 20).x);
  EXPECT_FALSE(text.RenderRun("abc", 20));
  EXPECT_FALSE(text.RenderRun("abd", 20));
  // One error covers both failed runs, though they ask for different text.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "font"), 1);
}

}  // namespace
