/*
 * Checks a dimming layer with a clear hole, both as a formula and as a baked texture. AlphaAt
 * gives the alpha at one uv, while Get bakes the parameters into a texture that is kept until one
 * of them changes. Lengths are in units of the height, so a horizontal length is divided by the
 * aspect to get its span in u. The last test draws the mask over a white frame and reads the
 * result back.
 */
#include <gtest/gtest.h>

#include "engine/render/cutout_mask.h"
#include "engine/render/render_device.h"
#include "render_test_util.h"

namespace {

using engine::CutoutMask;
using engine::CutoutParams;
using engine::Texture;
using engine::Vector2;

// A uv of exactly 1 would land one past the end, so it is held to the last texel. Rows are stored
// top first while v grows upward, hence the flipped row; alpha is the low byte.
int Alpha(const Texture& t, Vector2 uv) {
  int x = std::min(t.width() - 1, int(uv.x * t.width()));
  int y = std::min(t.height() - 1, int(uv.y * t.height()));
  return int((*t.pixels())[(t.height() - 1 - y) * t.width() + x] & 0xFF);
}

CutoutParams RectHole() {
  CutoutParams p;
  p.holeCenter = {0.3f, 0.6f};
  p.halfSize = {0.1f, 0.05f};
  p.feather = 0.03f;
  p.cornerRadius = 0.02f;
  p.alpha = 0.8f;
  p.aspect = 0.5f;
  return p;
}

TEST(Cutout, TheHoleIsClearAndTheRestDimmed) {
  CutoutMask mask(128);
  const Texture& t = mask.Get(RectHole());
  ASSERT_TRUE(t);
  EXPECT_EQ(t.height(), 128);
  // The width follows from the aspect: 128 * 0.5 = 64.
  EXPECT_EQ(t.width(), 64);
  EXPECT_EQ(Alpha(t, {0.3f, 0.6f}), 0);
  // Full dimming is 0.8 * 255 = 204.
  EXPECT_NEAR(Alpha(t, {0.9f, 0.1f}), 204, 1);
  EXPECT_NEAR(Alpha(t, {0.3f, 0.2f}), 204, 1);
  // Half width 0.1 in height units is 0.2 in u at aspect 0.5: just inside, then past the feather.
  EXPECT_EQ(Alpha(t, {0.3f + 0.18f, 0.6f}), 0);
  EXPECT_NEAR(Alpha(t, {0.3f + 0.2f + 0.07f, 0.6f}), 204, 1);
  EXPECT_EQ(*t.pixels()->begin() >> 8, 0u) << "black";
}

TEST(Cutout, TheEdgeIsSoftAcrossTheFeather) {
  CutoutParams p = RectHole();
  float inside = CutoutMask::AlphaAt(p, {0.3f, 0.6f + 0.05f});
  // The feather of 0.03 starts at the hole's edge and runs outward, so 0.015 past the edge gives
  // half of 0.8.
  float half = CutoutMask::AlphaAt(p, {0.3f, 0.6f + 0.05f + 0.015f});
  float outside = CutoutMask::AlphaAt(p, {0.3f, 0.6f + 0.05f + 0.031f});
  EXPECT_NEAR(inside, 0, 1e-3);
  EXPECT_NEAR(half, 0.4f, 0.02f);
  EXPECT_FLOAT_EQ(outside, 0.8f);
}

TEST(Cutout, ARoundHoleStaysRoundOnANarrowRect) {
  CutoutParams p;
  p.round = true;
  p.holeCenter = {0.5f, 0.5f};
  p.holeRadius = 0.1f;
  p.feather = 0.01f;
  p.aspect = 0.5f;
  p.color = engine::Color(0.2f, 0.3f, 0.4f, 1);
  // 0.1 of the height across is 0.2 in u.
  EXPECT_EQ(CutoutMask::AlphaAt(p, {0.5f + 0.19f, 0.5f}), 0);
  // A step of 0.23 in u is 0.115 of the height, just past the radius plus feather of 0.11.
  EXPECT_GT(CutoutMask::AlphaAt(p, {0.5f + 0.23f, 0.5f}), 0.69f);
  EXPECT_EQ(CutoutMask::AlphaAt(p, {0.5f, 0.59f}), 0);
  EXPECT_GT(CutoutMask::AlphaAt(p, {0.5f, 0.615f}), 0.69f);
  CutoutMask mask(64);
  // The first pixel is the top left corner, well outside the hole. The shift drops alpha and
  // compares colour alone.
  uint32_t corner = (*mask.Get(p).pixels())[0];
  EXPECT_EQ(corner >> 8, engine::PackRGBA(engine::Color(0.2f, 0.3f, 0.4f, 0)) >> 8) << "in the asked colour";
}

TEST(Cutout, RebuildsOnlyWhenAParameterChanges) {
  CutoutMask mask(32);
  CutoutParams p = RectHole();
  Texture first = mask.Get(p);
  Texture again = mask.Get(p);
  EXPECT_EQ(mask.rebuildCount(), 1);
  EXPECT_EQ(first, again);
  p.holeCenter.x += 0.01f;
  Texture moved = mask.Get(p);
  EXPECT_EQ(mask.rebuildCount(), 2);
  EXPECT_FALSE(moved == first);
  mask.Get(p);
  p.alpha = 0.5f;
  mask.Get(p);
  // The three builds are the first, the moved hole and the new alpha; the repeated Get in between
  // adds none.
  EXPECT_EQ(mask.rebuildCount(), 3);
}

TEST(Cutout, DrawnOverTheScreenItDimsAllButTheHole) {
  auto device = engine::RenderDevice::CreateHeadless(60, 120);
  device->Clear(engine::Color::White());
  CutoutMask mask(120);
  CutoutParams p = RectHole();
  device->DrawTexture(mask.Get(p), {0, 0, 60, 120});
  // The hole's center falls at 0.3 * 60 = 18 and 0.6 * 120 = 72. Elsewhere black at 0.8 leaves 0.2
  // of the white.
  EXPECT_TRUE(render_test::Near(device->ReadPixel(18, 72), engine::Color::White(), 3)) << "the hole";
  EXPECT_TRUE(render_test::Near(device->ReadPixel(50, 10), engine::Color(0.2f, 0.2f, 0.2f, 1), 3));
}

}  // namespace
