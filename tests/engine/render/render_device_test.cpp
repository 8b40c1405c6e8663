/*
 * Draws through the render device and reads the pixels back to pin down its coordinates, blending,
 * clipping and texture lifetime. Positions and uv count from the bottom left, while pixel arrays
 * hold the top row first, so many checks sample spots that would change colour if a flip were
 * lost. Where the device has its own faster path, the same random drawing also goes to a plain
 * headless device, through SDL directly or with the shortcut switched off, and both frames must
 * match exactly. Those comparisons need the same draws in the same order on both sides, because
 * later ones blend over earlier ones.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render_device.h"
#include "render_test_util.h"

namespace {

using engine::Color;
using engine::PackRGBA;
using engine::Rect;
using engine::RenderDevice;
using engine::Texture;
using engine::Vector2;
using engine::Vertex2D;
using render_test::Near;

const Color kRed = Color::Red(), kGreen = Color::Green(), kBlue = Color::Blue(), kWhite = Color::White();
const Color kBlack = Color::Black();

// 8x8, rows top-down: red | green over blue | white.
std::vector<uint32_t> Quadrants() {
  std::vector<uint32_t> px(64);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      Color c = row < 4 ? (col < 4 ? kRed : kGreen) : (col < 4 ? kBlue : kWhite);
      px[row * 8 + col] = PackRGBA(c);
    }
  return px;
}

// Gives each test a black 64x48 frame. The log is declared before the device, so it is destroyed
// after it.
class Device : public ::testing::Test {
 protected:
  void SetUp() override {
    device = RenderDevice::CreateHeadless(64, 48);
    ASSERT_TRUE(device);
    device->Clear(kBlack);
  }
  Color At(int x, int y) { return device->ReadPixel(x, y); }

  engine::LogCapture log;
  std::unique_ptr<RenderDevice> device;
};

TEST_F(Device, HeadlessHasTheAskedSize) {
  EXPECT_EQ(device->width(), 64);
  EXPECT_EQ(device->height(), 48);
  EXPECT_TRUE(device->headless());
  EXPECT_TRUE(Near(At(0, 0), kBlack));
  EXPECT_TRUE(Near(At(-1, 0), Color::Clear())) << "outside reads clear";
}

TEST_F(Device, FillRectHasItsOriginAtTheBottomLeft) {
  device->FillRect({10, 5, 20, 10}, kRed);
  EXPECT_TRUE(Near(At(10, 5), kRed));
  // The far edges are exclusive: 10 + 20 ends at column 29 and 5 + 10 at row 14.
  EXPECT_TRUE(Near(At(29, 14), kRed));
  EXPECT_TRUE(Near(At(10, 4), kBlack)) << "the row below the rect";
  EXPECT_TRUE(Near(At(10, 15), kBlack)) << "the row above the rect";
  EXPECT_TRUE(Near(At(9, 5), kBlack));
  EXPECT_TRUE(Near(At(30, 5), kBlack));
  // Row 42 is where the rect's first row would land if y were counted from the top.
  EXPECT_TRUE(Near(At(10, 48 - 6), kBlack)) << "not drawn from the top";
}

TEST_F(Device, FillRectBlendsByAlpha) {
  device->FillRect({0, 0, 64, 48}, kWhite.WithAlpha(0.5f));
  EXPECT_TRUE(Near(At(3, 3), Color(0.5f, 0.5f, 0.5f, 1)));
}

TEST_F(Device, DrawTextureKeepsRowsTopDownAndUvBottomUp) {
  Texture t = device->CreateTexture(8, 8, Quadrants());
  ASSERT_TRUE(t);
  EXPECT_EQ(t.width(), 8);
  device->DrawTexture(t, {10, 10, 8, 8});
  // Row 16 is in the upper half of rows 10 to 17, so it shows the first rows of the pixel array.
  EXPECT_TRUE(Near(At(11, 16), kRed));
  EXPECT_TRUE(Near(At(16, 16), kGreen));
  EXPECT_TRUE(Near(At(11, 11), kBlue));
  EXPECT_TRUE(Near(At(16, 11), kWhite));

  // The upper right quarter of the texture is its green part.
  device->DrawTexture(t, {30, 10, 8, 8}, {0.5f, 0.5f, 0.5f, 0.5f});
  // The quarter is stretched over the whole 8x8 target, so opposite corners must both be green,
  // with no neighbouring colour leaking in.
  EXPECT_TRUE(Near(At(31, 11), kGreen));
  EXPECT_TRUE(Near(At(37, 17), kGreen));
}

TEST_F(Device, DrawTextureMultipliesByTint) {
  Texture white = device->CreateTexture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
  device->DrawTexture(white, {0, 0, 8, 8}, {0, 0, 1, 1}, Color(1, 0.5f, 0, 1));
  EXPECT_TRUE(Near(At(4, 4), Color(1, 0.5f, 0, 1)));
  device->DrawTexture(white, {20, 0, 8, 8}, {0, 0, 1, 1}, Color(0, 0, 1, 0.5f));
  EXPECT_TRUE(Near(At(24, 4), Color(0, 0, 0.5f, 1)));
  // The texture's own alpha multiplies too.
  Texture faint = device->CreateTexture(1, 1, {PackRGBA(255, 255, 255, 128)});
  device->DrawTexture(faint, {40, 0, 8, 8}, {0, 0, 1, 1}, Color(0, 1, 0, 0.5f));
  // The alphas multiply: 128 / 255 * 0.5 is about 0.25 of green over black. 128 is not quite half,
  // hence the wider tolerance.
  EXPECT_TRUE(Near(At(44, 4), Color(0, 0.25f, 0, 1), 3));
}

TEST_F(Device, DrawTextureTurnsCounterClockwise) {
  // Top half red, bottom half blue; a quarter turn counter-clockwise puts red on the left.
  std::vector<uint32_t> px(64);
  for (int i = 0; i < 64; ++i) px[i] = PackRGBA(i < 32 ? kRed : kBlue);
  Texture t = device->CreateTexture(8, 8, px);
  device->DrawTexture(t, {20, 20, 8, 8}, {0, 0, 1, 1}, kWhite, 90);
  // The square turns about its own middle, so it still covers columns 20 to 27 and the samples
  // stay inside it.
  EXPECT_TRUE(Near(At(21, 24), kRed));
  EXPECT_TRUE(Near(At(26, 24), kBlue));
}

TEST_F(Device, DrawTextureKeepsUvBetweenTexelsAndMirrors) {
  Texture t = device->CreateTexture(2, 1, {PackRGBA(kRed), PackRGBA(kGreen)});
  // The middle half of the texture: a quarter texel of red, then green.
  device->DrawTexture(t, {0, 0, 8, 4}, {0.25f, 0, 0.5f, 1});
  EXPECT_GT(At(0, 1).r, 0.9f);
  EXPECT_GT(At(7, 1).g, 0.9f);
  // Showing half of the texture in 8 columns means the whole would span 16, from -4 to 12. Columns
  // 8 to 11 would be green if the excess were not cut off.
  EXPECT_TRUE(Near(At(8, 1), kBlack)) << "the whole texels drawn stay inside dst";
  EXPECT_TRUE(Near(At(3, 4), kBlack));
  // Cutting off that excess must not leave a clip on the stack for later draws.
  EXPECT_EQ(device->clipDepth(), 0);
  // A negative width mirrors: green on the left.
  device->DrawTexture(t, {28, 10, -8, 4});
  // With x at 28 and a width of -8 the picture covers columns 20 to 27, to the left of the given
  // x.
  EXPECT_TRUE(Near(At(21, 11), kGreen));
  EXPECT_TRUE(Near(At(26, 11), kRed));
}

TEST_F(Device, NestedClipsIntersectAndPopRestores) {
  device->PushClip({0, 0, 32, 48});
  device->FillRect({0, 0, 64, 48}, kWhite);
  // The inner clip asks for columns 16 to 47, but the outer one ends at 31, so the red fill covers
  // columns 16 to 31 and rows 10 to 19.
  device->PushClip({16, 10, 32, 10});
  EXPECT_EQ(device->clipDepth(), 2);
  device->FillRect({0, 0, 64, 48}, kRed);
  device->PopClip();
  device->FillRect({0, 40, 64, 8}, kGreen);
  device->PopClip();
  device->FillRect({0, 0, 64, 2}, kBlue);

  EXPECT_TRUE(Near(At(5, 12), kWhite));
  EXPECT_TRUE(Near(At(20, 12), kRed)) << "inside both clips";
  EXPECT_TRUE(Near(At(20, 25), kWhite)) << "above the inner clip";
  EXPECT_TRUE(Near(At(40, 12), kBlack)) << "outside the outer clip";
  EXPECT_TRUE(Near(At(10, 44), kGreen)) << "the outer clip came back";
  EXPECT_TRUE(Near(At(50, 44), kBlack));
  EXPECT_TRUE(Near(At(50, 1), kBlue)) << "no clip after the last pop";
}

TEST_F(Device, EmptyClipDrawsNothing) {
  device->PushClip({0, 0, 10, 10});
  // The two clips share no area. That empty result must block all drawing and not be taken for
  // having no clip set.
  device->PushClip({20, 20, 10, 10});
  device->FillRect({0, 0, 64, 48}, kWhite);
  Texture t = device->CreateTexture(8, 8, Quadrants());
  device->DrawTexture(t, {0, 0, 64, 48});
  device->PopClip();
  device->PopClip();
  // One sample lies in the first clip alone and the other in the second alone, so a draw that
  // honoured just one of them would show.
  EXPECT_TRUE(Near(At(5, 5), kBlack));
  EXPECT_TRUE(Near(At(25, 25), kBlack));
}

TEST_F(Device, DrawGeometryColoursTrianglesFromTheBottomLeft) {
  // One triangle over the lower left half, red at the origin, green right, blue up.
  std::array<Vertex2D, 3> v{Vertex2D{{0, 0}, kRed, {}}, Vertex2D{{48, 0}, kGreen, {}}, Vertex2D{{0, 48}, kBlue, {}}};
  std::array<int, 3> idx{0, 1, 2};
  device->DrawGeometry(v, idx);
  Color nearRed = At(2, 2), nearGreen = At(44, 1), nearBlue = At(1, 44);
  EXPECT_GT(nearRed.r, 0.85f);
  EXPECT_GT(nearGreen.g, 0.85f);
  EXPECT_GT(nearBlue.b, 0.85f);
  EXPECT_TRUE(Near(At(40, 40), kBlack)) << "outside the triangle";
  // At (16, 16) each corner weighs 16 / 48, a third. The weights add up to 1, and so do the three
  // pure colours blended by them.
  Color mid = At(16, 16);
  EXPECT_NEAR(mid.r + mid.g + mid.b, 1.0f, 0.05f) << "colours interpolate";
}

TEST_F(Device, DrawGeometryMapsTexturesWithUvFromTheBottomLeft) {
  Texture t = device->CreateTexture(8, 8, Quadrants());
  std::array<Vertex2D, 4> v{Vertex2D{{0, 0}, kWhite, {0, 0}}, Vertex2D{{16, 0}, kWhite, {1, 0}},
                            Vertex2D{{16, 16}, kWhite, {1, 1}}, Vertex2D{{0, 16}, kWhite, {0, 1}}};
  // Two triangles share the diagonal from corner 0 to corner 2. The samples at (12, 3) and (3, 12)
  // fall on opposite sides of it, so both triangles are seen to be mapped.
  std::array<int, 6> idx{0, 1, 2, 0, 2, 3};
  device->DrawGeometry(v, idx, &t);
  EXPECT_TRUE(Near(At(3, 3), kBlue));
  EXPECT_TRUE(Near(At(12, 3), kWhite));
  EXPECT_TRUE(Near(At(3, 12), kRed));
  EXPECT_TRUE(Near(At(12, 12), kGreen));
}

TEST_F(Device, DrawGeometryRefusesBadIndices) {
  std::array<Vertex2D, 3> v{Vertex2D{{0, 0}, kRed, {}}, Vertex2D{{48, 0}, kRed, {}}, Vertex2D{{0, 48}, kRed, {}}};
  // With three vertices the last valid index is 2. The call must draw nothing and log a single
  // error, without reading past the array.
  std::array<int, 3> idx{0, 1, 3};
  device->DrawGeometry(v, idx);
  EXPECT_TRUE(Near(At(2, 2), kBlack));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "index 3"), 1);
}

// The world's triangles, each drawn on its own and those of no pixel left out, give the pixels SDL
// gives each triangle handed over alone; many slivers and specks round to nothing there.
TEST(DeviceTriangles, LeavingOutWhatDrawsNothingKeepsEveryPixel) {
  auto ours = RenderDevice::CreateHeadless(64, 48), plain = RenderDevice::CreateHeadless(64, 48);
  ours->Clear(kBlack);
  plain->Clear(kBlack);
  std::srand(7);
  auto coord = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand()) / RAND_MAX; };
  std::vector<Vertex2D> v;
  std::vector<int> idx;
  int nothing = 0;
  for (int t = 0; t < 3000; ++t) {
    // Mostly specks a pixel or three across, some past the edges (rounding toward zero there).
    const float size = t % 10 == 0 ? 20.0f : 3.0f;
    const float x = coord(-4, 68), y = coord(-4, 52);
    const Color c(coord(0, 1), coord(0, 1), coord(0, 1), t % 3 == 0 ? 0.5f : 1.0f);
    std::array<SDL_Vertex, 3> alone;
    for (int k = 0; k < 3; ++k) {
      const Vertex2D corner{{x + coord(0, size), y + coord(0, size)}, c, {}};
      idx.push_back(static_cast<int>(v.size()));
      v.push_back(corner);
      // SDL counts y from the top, so the corner is flipped by the frame height of 48. The colour
      // goes over in bytes, as SDL takes it.
      alone[k] = SDL_Vertex{{corner.position.x, 48 - corner.position.y}, {c.R8(), c.G8(), c.B8(), c.A8()}, {0, 0}};
    }
    // The cast cuts toward zero, so -0.7 and 0.7 both become 0. Rounding down would place corners
    // left of or below the frame differently.
    auto px = [](float f) { return static_cast<long>(static_cast<int>(f)); };
    const auto &a = alone[0].position, &b = alone[1].position, &d = alone[2].position;
    // Counts triangles whose cut corners lie on one line, where the cross product is zero. Corners
    // (10.2, 5.1), (10.8, 5.9) and (12.3, 5.4) become (10, 5), (10, 5) and (12, 5), and both
    // products are 0.
    nothing += (px(b.x) - px(a.x)) * (px(d.y) - px(a.y)) == (px(b.y) - px(a.y)) * (px(d.x) - px(a.x));
    SDL_SetRenderDrawBlendMode(plain->native(), c.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(plain->native(), nullptr, alone.data(), 3, nullptr, 0);
  }
  // All triangles go in one call, in the order the plain device drew them. Half-transparent ones
  // overlap others, so a changed order would change pixels.
  ours->DrawTriangles(v, idx);
  // Shows that enough empty triangles occurred for leaving them out to be put to the test.
  EXPECT_GT(nothing, 600);
  EXPECT_EQ(ours->ReadPixels(), plain->ReadPixels());
}

// The frames the device fills itself: the headless one, and under the dummy driver a window drawn in
// software. A window's frame keeps no alpha of its own, so only colour is compared there.
std::vector<std::unique_ptr<RenderDevice>> OwnFrames(int width, int height) {
  std::vector<std::unique_ptr<RenderDevice>> devices;
  devices.push_back(RenderDevice::CreateHeadless(width, height));
  // The variable may be unset, which gives a null pointer, so it is tested before being made into
  // a string. Without the dummy driver just the headless frame is compared.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "dummy") devices.push_back(RenderDevice::CreateWindow("fills", width, height));
  return devices;
}

std::vector<uint32_t> Colours(RenderDevice& device, bool withAlpha) {
  std::vector<uint32_t> pixels = device.ReadPixels();
  // Setting the low byte makes every pixel opaque, so frames that differ in alpha alone compare
  // equal.
  if (!withAlpha)
    for (uint32_t& p : pixels) p |= 0xff;
  return pixels;
}

// Fills drawn into the frame's own pixels land as SDL's own fill lands them: every alpha over a frame
// of varied pixels, fractional and negative corners, specks thinner than a pixel, past the edges, and
// inside clips.
TEST(DeviceFills, OwnFillsGiveThePixelsSdlGives) {
  constexpr int kW = 64, kH = 48;
  for (auto& ours : OwnFrames(kW, kH)) {
    // The comparison is meant for frames filled in software, so a device that draws otherwise
    // stops the test here.
    ASSERT_TRUE(ours && ours->software());
    const bool alpha = ours->headless();
    SCOPED_TRACE(alpha ? "headless" : "window");
    auto plain = RenderDevice::CreateHeadless(kW, kH);
    std::vector<uint32_t> ground(kW * kH);
    // The product wraps at 32 bits and varies the bytes from pixel to pixel, so fills blend over
    // many different values.
    for (size_t i = 0; i < ground.size(); ++i) ground[i] = static_cast<uint32_t>(i * 2654435761u);
    Texture picture = ours->CreateTexture(kW, kH, ground), plainPicture = plain->CreateTexture(kW, kH, ground);
    ours->Clear(kBlack);
    plain->Clear(kBlack);
    ours->DrawTexture(picture, Rect(0, 0, kW, kH));
    plain->DrawTexture(plainPicture, Rect(0, 0, kW, kH));
    // Both frames must start out equal, or a later mismatch could not be put down to the fills.
    ASSERT_EQ(Colours(*ours, alpha), Colours(*plain, alpha));

    std::srand(11);
    auto coord = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand()) / RAND_MAX; };
    // The first entry has zero width and stands for no clip at all; the other two have fractional
    // edges or reach past the frame.
    const Rect clips[] = {Rect(0, 0, 0, 0), Rect(5.4f, 7.6f, 30.2f, 20.5f), Rect(-10, 30, 100, 40)};
    for (int f = 0; f < 600; ++f) {
      const Rect& clip = clips[f % 3];
      const bool clipped = clip.width > 0;
      const float x = coord(-8, kW + 4), y = coord(-8, kH + 4);
      // Every fifth rect may be thinner than a pixel and every seventh flatter than one; every
      // 35th can be both.
      const float w = f % 5 == 0 ? coord(0.05f, 1.5f) : coord(0.5f, 40), h = f % 7 == 0 ? coord(0.05f, 1.5f) : coord(0.5f, 30);
      // Every alpha in turn, opaque included.
      const Color c(coord(0, 1), coord(0, 1), coord(0, 1), static_cast<float>(f % 256) / 255);
      if (clipped) ours->PushClip(clip);
      ours->FillRect(Rect(x, y, w, h), c);
      if (clipped) ours->PopClip();
      // The plain frame is left alone here, so the comparison also proves that a fill with zero
      // alpha changes nothing.
      if (c.A8() == 0) continue;
      SDL_Renderer* sdl = plain->native();
      // Each edge is rounded by itself and the size is their difference. For x 5.4 and width 30.2
      // the edges are 5 and 36, a width of 31, where rounding the width directly would give 30. In
      // y, 19.9 and 40.4 give 20 and 40.
      const SDL_Rect sdlClip{static_cast<int>(std::lround(clip.xMin())), static_cast<int>(std::lround(kH - clip.yMax())),
                             static_cast<int>(std::lround(clip.xMax())) - static_cast<int>(std::lround(clip.xMin())),
                             static_cast<int>(std::lround(kH - clip.yMin())) - static_cast<int>(std::lround(kH - clip.yMax()))};
      SDL_RenderSetClipRect(sdl, clipped ? &sdlClip : nullptr);
      // Opaque fills overwrite the pixel and the others blend.
      SDL_SetRenderDrawBlendMode(sdl, c.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(sdl, c.R8(), c.G8(), c.B8(), c.A8());
      // SDL wants the top edge measured downward, which is the frame height less the rect's upper
      // edge.
      const SDL_FRect r{x, kH - (y + h), w, h};
      SDL_RenderFillRectF(sdl, &r);
      SDL_RenderSetClipRect(sdl, nullptr);
      // Comparing every 50 fills narrows a mismatch down to the last 50.
      if (f % 50 == 49) {
        ASSERT_EQ(Colours(*ours, alpha), Colours(*plain, alpha)) << "after fill " << f;
      }
    }
    EXPECT_EQ(Colours(*ours, alpha), Colours(*plain, alpha));
  }
}

// Scaled pictures drawn from their kept stretch give the pixels SDL's own stretch gives: blended and
// tinted, opaque and tinted, inside a clip, cut by the frame's edge, and after a texture is replaced.
TEST(DeviceTextures, KeptStretchesDrawTheSamePixels) {
  auto kept = RenderDevice::CreateHeadless(96, 80), plain = RenderDevice::CreateHeadless(96, 80);
  // This device stretches afresh for each draw and so serves as the reference.
  plain->keepStretched = false;
  std::srand(11);
  auto rnd = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand()) / RAND_MAX; };
  // Soft pictures get a random alpha per pixel and solid ones are fully opaque, which covers both
  // ways of blending.
  auto picture = [&](bool soft) {
    std::vector<uint32_t> px(13 * 9);
    for (uint32_t& p : px)
      p = PackRGBA(static_cast<uint8_t>(std::rand()), static_cast<uint8_t>(std::rand()),
                   static_cast<uint8_t>(std::rand()), soft ? static_cast<uint8_t>(std::rand()) : 255);
    return px;
  };
  for (RenderDevice* d : {kept.get(), plain.get()}) d->Clear(Color::FromBytes(30, 60, 90));
  for (int round = 0; round < 3; ++round) {
    const auto soft = picture(true), solid = picture(false);
    // A texture made by a device belongs to it, so each device gets its own pair from the same
    // pixels.
    Texture a[2] = {kept->CreateTexture(13, 9, soft), kept->CreateTexture(13, 9, solid)};
    Texture b[2] = {plain->CreateTexture(13, 9, soft), plain->CreateTexture(13, 9, solid)};
    for (int i = 0; i < 60; ++i) {
      const Rect dst(rnd(-10, 80), rnd(-10, 70), rnd(5, 60), rnd(5, 50));
      // Every fourth draw is untinted. Of the rest, those with i divisible by 3 also get a random
      // alpha.
      const Color tint = i % 4 == 0 ? kWhite : Color(rnd(0, 1), rnd(0, 1), rnd(0, 1), i % 3 ? 1.0f : rnd(0, 1));
      // On a picture 13 texels wide a quarter is 3.25 texels, so every fifth draw starts and ends
      // between texels.
      const Rect uv = i % 5 == 0 ? Rect(0.25f, 0.0f, 0.5f, 1.0f) : Rect(0, 0, 1, 1);
      const bool clip = i % 7 == 0;
      // The random values are drawn before this loop. Drawing them inside it would give the two
      // devices different pictures.
      for (RenderDevice* d : {kept.get(), plain.get()}) {
        if (clip) d->PushClip({20, 10, 50, 40});
        d->DrawTexture(d == kept.get() ? a[i % 2] : b[i % 2], dst, uv, tint);
        if (clip) d->PopClip();
      }
    }
    // The same sizes again, from new textures that may take the old ones' places.
  }
  // Equal frames would mean little if no stretch had been kept, so the count shows that the
  // shortcut really ran.
  EXPECT_GT(kept->stretchedCopies(), 40);
  EXPECT_EQ(plain->stretchedCopies(), 0);
  EXPECT_EQ(kept->ReadPixels(), plain->ReadPixels());
}

TEST(DeviceTextures, PixelTexturesUploadOnceAndMoveBetweenDevices) {
  Texture t = Texture::FromPixels(8, 8, Quadrants());
  ASSERT_TRUE(t);
  ASSERT_NE(t.pixels(), nullptr);
  for (int round = 0; round < 2; ++round) {
    auto device = RenderDevice::CreateHeadless(16, 16);
    device->Clear(kBlack);
    device->DrawTexture(t, {0, 0, 8, 8});
    device->DrawTexture(t, {8, 8, 8, 8});
    // Two draws share one upload. The second round's new device starts its own count and has to
    // upload the same texture again.
    EXPECT_EQ(device->uploadCount(), 1);
    // The first copy covers rows 0 to 7, so (1, 6) is in its upper left. (14, 9) is in the lower
    // right of the copy that starts at 8, 8.
    EXPECT_TRUE(Near(device->ReadPixel(1, 6), kRed));
    EXPECT_TRUE(Near(device->ReadPixel(14, 9), kWhite));
  }
  EXPECT_TRUE(t) << "a pixel texture outlives its devices";
}

TEST(DeviceTextures, DeviceTexturesReadNullOnceTheDeviceIsGone) {
  engine::LogCapture log;
  // Declared outside the block so that the handle outlives the device that made the texture.
  Texture kept;
  {
    auto device = RenderDevice::CreateHeadless(8, 8);
    kept = device->CreateTexture(8, 8, Quadrants());
    EXPECT_TRUE(kept);
    // A device texture offers no pixels for reading, so nothing remains to upload it elsewhere
    // from once its device is gone.
    EXPECT_EQ(kept.pixels(), nullptr);
  }
  // The handle turns false but still reports its size, and drawing it on another device must leave
  // that frame untouched.
  EXPECT_FALSE(kept);
  EXPECT_EQ(kept.width(), 8);
  auto other = RenderDevice::CreateHeadless(8, 8);
  other->Clear(kBlack);
  other->DrawTexture(kept, {0, 0, 8, 8});
  EXPECT_TRUE(Near(other->ReadPixel(1, 1), kBlack));
}

TEST(DeviceTextures, CreateTextureRefusesAWrongPixelCount) {
  engine::LogCapture log;
  auto device = RenderDevice::CreateHeadless(8, 8);
  EXPECT_FALSE(device->CreateTexture(4, 4, std::vector<uint32_t>(15)));
  EXPECT_FALSE(Texture::FromPixels(4, 4, std::vector<uint32_t>(15)));
  // A 4x4 texture needs 16 pixels and gets 15. Both calls refuse, with one error logged between
  // them.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(WindowDevice, OpensAPortraitWindowUnderTheDummyDriver) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  engine::LogCapture log;
  auto device = RenderDevice::CreateWindow("test");
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->headless());
  // No size was passed, so this pins the default of 540 by 960.
  EXPECT_EQ(device->width(), 540);
  EXPECT_EQ(device->height(), 960);
  EXPECT_FLOAT_EQ(device->pixelsPerPoint(), 1);
  device->Clear(kBlack);
  device->FillRect({0, 0, 10, 10}, kRed);
  EXPECT_TRUE(Near(device->ReadPixel(5, 5), kRed));
  EXPECT_TRUE(Near(device->ReadPixel(5, 15), kBlack));
  device->Present();
}

}  // namespace

namespace {

// A window whose GL runs on the processor is drawn by our own rasteriser instead.
TEST(WindowRenderer, GlDriversThatDrawOnTheProcessorAreKnown) {
  // The name of a library is not enough to go by: the Radeon entry mentions LLVM and the Intel one
  // Mesa, yet both are hardware. An empty name counts as hardware too.
  const struct {
    const char* name;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Apple Software Renderer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderDevice::DrawsInSoftware(c.name), c.software) << c.name;
}

}  // namespace
