/*
 * Checks the sprite library by the alpha of the textures it generates and by what a headless
 * device shows after drawing them. The fixture gives each test its own world, and the library is
 * fetched from that world, so generated sprites are counted per test. The shape, caching and
 * unknown-name tests look only at the sprites and the log; the last two draw over black and read
 * pixels back.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_device.h"
#include "engine/render/sprite.h"
#include "render_test_util.h"

namespace {

using engine::Sprite;
using engine::SpriteLibrary;
using render_test::Near;

// Alpha of a sprite's pixel, x and y from the bottom left of the texture.
int AlphaAt(const Sprite& s, int x, int y) {
  const auto& px = *s.texture.pixels();
  // Rows are stored top first, so y is flipped: in a texture 20 high, y = 0 reads row 19. Alpha is
  // the low byte of the pixel.
  return int(px[(s.texture.height() - 1 - y) * s.texture.width() + x] & 0xFF);
}

class Sprites : public ::testing::Test {
 protected:
  // Members are built in this order, so the capture exists before the world, and the world before
  // the reference taken from it.
  engine::LogCapture log;
  engine::World world;
  SpriteLibrary& library = world.Service<SpriteLibrary>();
};

TEST_F(Sprites, EveryNamedSpriteIsAWhiteShapeWithSoftEdges) {
  for (const auto& name : SpriteLibrary::Names()) {
    SCOPED_TRACE(name);
    Sprite s = library.Get(name);
    ASSERT_TRUE(s);
    ASSERT_NE(s.texture.pixels(), nullptr);
    EXPECT_EQ(s.name.empty(), false);
    EXPECT_EQ(s.pixelSize.x, float(s.texture.width()));
    int opaque = 0, clear = 0, partial = 0;
    for (uint32_t p : *s.texture.pixels()) {
      // Shifting out the alpha byte leaves the colour, which must be white even where the pixel is
      // fully clear.
      EXPECT_EQ(p >> 8, 0xFFFFFFu) << "white";
      int a = p & 0xFF;
      (a == 255 ? opaque : a == 0 ? clear : partial)++;
    }
    EXPECT_GT(opaque, 0);
    if (name != "square" && name != "rounded") {
      EXPECT_GT(clear, 0);
      EXPECT_GT(partial, 0) << "anti-aliased";
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(Sprites, ShapesSitWhereTheyShould) {
  Sprite circle = library.Circle();
  EXPECT_EQ(AlphaAt(circle, 64, 64), 255);
  EXPECT_EQ(AlphaAt(circle, 1, 1), 0);
  Sprite ring = library.Ring(0.2f);
  EXPECT_EQ(AlphaAt(ring, 64, 64), 0) << "a ring is open in the middle";
  EXPECT_EQ(AlphaAt(ring, 64, 121), 255) << "and solid on its band";
  // The tutorial's hand points up: more ink at the top middle than the top corners.
  Sprite hand = library.Get("hand");
  EXPECT_EQ(AlphaAt(hand, 57, 110), 255);
  EXPECT_EQ(AlphaAt(hand, 120, 120), 0);
}

TEST_F(Sprites, RoundedRectsAreNineSlicedWithRoundCorners) {
  Sprite r = library.RoundedRect(8);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r.sliced());
  // A radius of 8 gives a border of 10, and two borders make up the whole width of 20.
  EXPECT_EQ(r.border.x, 10);
  EXPECT_EQ(r.texture.width(), 20);
  EXPECT_EQ(AlphaAt(r, 0, 0), 0) << "corner";
  EXPECT_EQ(AlphaAt(r, 0, 10), 255) << "the middle of the left edge";
  EXPECT_EQ(AlphaAt(r, 10, 19), 255) << "the middle of the top edge";
  EXPECT_FALSE(library.Circle().sliced());
}

TEST_F(Sprites, EachSpriteIsGeneratedOnce) {
  Sprite a = library.Get("coin");
  Sprite b = library.Get("coin");
  EXPECT_EQ(a.texture, b.texture);
  EXPECT_EQ(library.RoundedRect(12).texture, library.RoundedRect(12).texture);
  EXPECT_EQ(library.Circle().texture, library.Get("circle").texture);
  // Six requests so far but three distinct sprites: coin, the radius 12 rectangle and circle.
  // Count before asking for radius 4, which is a further texture.
  EXPECT_EQ(library.generatedCount(), 3);
  EXPECT_FALSE(library.RoundedRect(4).texture == library.RoundedRect(12).texture);
}

TEST_F(Sprites, AnUnknownNameIsAnEmptySpriteWithAWarning) {
  Sprite s = library.Get("unicorn");
  EXPECT_FALSE(s);
  EXPECT_EQ(s.name, "unicorn");
  EXPECT_FALSE(library.Has("unicorn"));
  EXPECT_TRUE(library.Has("gem"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "unicorn"), 1);
}

TEST_F(Sprites, ASpriteMadeBeforeTheDeviceDrawsTintedOnIt) {
  Sprite square = library.Square();
  auto device = engine::RenderDevice::CreateHeadless(16, 16);
  device->Clear(engine::Color::Black());
  // White texels multiplied by the tint give the tint itself, which is what the pixel is compared
  // with.
  device->DrawTexture(square.texture, {0, 0, 16, 16}, square.uv, engine::Color(1, 0.5f, 0.25f, 1));
  EXPECT_TRUE(Near(device->ReadPixel(8, 8), engine::Color(1, 0.5f, 0.25f, 1)));
}

TEST_F(Sprites, SlicedSpritesKeepTheirCornersWhenStretched) {
  auto device = engine::RenderDevice::CreateHeadless(64, 32);
  device->Clear(engine::Color::Black());
  Sprite r = library.RoundedRect(8);
  engine::DrawSprite(*device, r, {0, 0, 64, 32}, engine::Color::White());
  auto white = engine::Color::White(), black = engine::Color::Black();
  EXPECT_TRUE(Near(device->ReadPixel(0, 0), black, 8)) << "a round corner";
  EXPECT_TRUE(Near(device->ReadPixel(63, 31), black, 8));
  EXPECT_TRUE(Near(device->ReadPixel(0, 16), white, 8)) << "straight sides run to the edge";
  EXPECT_TRUE(Near(device->ReadPixel(32, 31), white, 8));
  EXPECT_TRUE(Near(device->ReadPixel(32, 16), white, 8));
  // Stretched whole, the corners would smear into the sides.
  device->Clear(black);
  // 20 texels over 64 by 32 pixels makes each 3.2 by 1.6 pixels, so pixel (1, 4) samples near
  // texel (0.5, 2.8), in the cut-away corner. Sliced, the corner keeps its size and the same pixel
  // is white.
  device->DrawTexture(r.texture, {0, 0, 64, 32});
  EXPECT_LT(device->ReadPixel(1, 4).r, 0.5f);
  device->Clear(black);
  engine::DrawSprite(*device, r, {0, 0, 64, 32}, white);
  EXPECT_TRUE(Near(device->ReadPixel(1, 4), white, 8));
}

}  // namespace
