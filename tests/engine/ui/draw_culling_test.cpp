#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Graphics that count how often the canvas asks them to draw.
struct CountedImage : Image {
  int draws = 0;
  void Draw(UiDrawContext& ctx) override {
    ++draws;
    Image::Draw(ctx);
  }
};
struct CountedText : Text {
  int draws = 0;
  void Draw(UiDrawContext& ctx) override {
    ++draws;
    Text::Draw(ctx);
  }
};

bool Same(Color a, Color b) {
  return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

// Canvas units are twice the screen's pixels; the canvas's centre is the screen's.
class DrawCullingTest : public UiTest {
 protected:
  DrawCullingTest() {
    renderer().SetDevice(RenderDevice::CreateHeadless(540, 960));
    renderer().background = Color::Black();
  }
  Renderer& renderer() { return world().Service<Renderer>(); }
  RenderDevice& device() { return *renderer().device(); }

  CountedImage& Picture(RectTransform& parent, const std::string& name, Vector2 pos, Vector2 size,
                        Color color = Color::Red()) {
    RectTransform& rt = Box(parent, name, pos, size, false);
    auto& image = rt.gameObject().AddComponent<CountedImage>();
    image.setColor(color);
    return image;
  }
  CountedText& Label(RectTransform& parent, const std::string& text) {
    RectTransform& rt = CreateUiObject(world(), "label", &parent);
    rt.Stretch();
    auto& label = rt.gameObject().AddComponent<CountedText>();
    label.setText(text);
    label.setFontSize(40);
    return label;
  }
  RectTransform& Mask(Vector2 pos, Vector2 size) {
    RectTransform& rt = Box(*canvas, "mask", pos, size, false);
    rt.gameObject().AddComponent<RectMask2D>();
    return rt;
  }
};

TEST_F(DrawCullingTest, WhatNoPixelOfCanShowIsNeverAskedToDraw) {
  // A viewport like the menu's carousel: one card inside, one beside it on the screen but outside the
  // mask, one past the screen's edge, one half over it.
  RectTransform& viewport = Mask({0, 0}, {300, 300});
  CountedImage& inside = Picture(viewport, "inside", {0, 0}, {200, 200});
  CountedText& insideText = Label(inside.rectTransform(), "near");
  CountedImage& masked = Picture(viewport, "masked", {400, 0}, {200, 200});
  CountedText& maskedText = Label(masked.rectTransform(), "far");
  CountedImage& offScreen = Picture(*canvas, "offScreen", {800, 0}, {200, 200});
  CountedText& offScreenText = Label(offScreen.rectTransform(), "gone");
  CountedImage& edge = Picture(*canvas, "edge", {500, 400}, {200, 200}, Color::Green());
  // A see-through group, and inside it a group that does not inherit its alpha.
  RectTransform& group = Box(*canvas, "group", {0, -600}, {400, 400}, false);
  group.gameObject().AddComponent<CanvasGroup>().setAlpha(0);
  CountedImage& faded = Picture(group, "faded", {0, 0}, {300, 300});
  CountedImage& own = Picture(faded.rectTransform(), "own", {0, 0}, {100, 100}, Color::Blue());
  auto& ownGroup = own.gameObject().AddComponent<CanvasGroup>();
  ownGroup.ignoreParentGroups = true;
  h.Step(3);

  EXPECT_EQ(inside.draws, 3);
  EXPECT_EQ(insideText.draws, 3);
  EXPECT_EQ(edge.draws, 3);
  EXPECT_EQ(own.draws, 3);
  for (int draws : {masked.draws, maskedText.draws, offScreen.draws, offScreenText.draws, faded.draws})
    EXPECT_EQ(draws, 0);
  EXPECT_TRUE(Same(device().ReadPixel(535, 680), Color::Green())) << "the part of the edge card on the screen";
  EXPECT_TRUE(Same(device().ReadPixel(270, 180), Color::Blue())) << "the group of its own";

  // Scrolled into the viewport, the masked card draws.
  masked.rectTransform().setAnchoredPosition({100, 0});
  h.Step();
  EXPECT_EQ(masked.draws, 1);
  EXPECT_EQ(maskedText.draws, 1);
}

TEST_F(DrawCullingTest, AnInvertedGraphicDrawsAroundItsHoleWhereverTheHoleIs) {
  // A hole past the screen's edge: what it clips shows nothing, the dimmer around it covers the screen.
  RectTransform& away = Mask({2000, 0}, {100, 100});
  CountedImage& clipped = Picture(away, "clipped", {0, 0}, {100, 100});
  CountedImage& dimmer = Picture(away, "dimmer", {-2000, 0}, {1080, 1920}, Color{0.5f, 0, 0, 1});
  dimmer.maskInverted = true;
  h.Step();
  EXPECT_EQ(clipped.draws, 0);
  EXPECT_GT(dimmer.draws, 0);
  EXPECT_TRUE(Same(device().ReadPixel(270, 480), Color{0.5f, 0, 0, 1}));

  // A hole on the screen: an inverted graphic inside it shows nothing; one larger than it shows
  // around it, and the hole stays clear.
  away.gameObject().SetActive(false);
  RectTransform& hole = Mask({0, 0}, {400, 400});
  CountedImage& small = Picture(hole, "small", {0, 0}, {200, 200});
  small.maskInverted = true;
  CountedImage& large = Picture(hole, "large", {0, 0}, {800, 800}, Color::Green());
  large.maskInverted = true;
  h.Step();
  EXPECT_EQ(small.draws, 0);
  EXPECT_GT(large.draws, 0);
  EXPECT_TRUE(Same(device().ReadPixel(270 + 150, 480), Color::Green())) << "between the hole and the edge";
  EXPECT_TRUE(Same(device().ReadPixel(270, 480), Color::Black())) << "in the hole";
}

TEST_F(DrawCullingTest, TextSpillingFromAnOffScreenRectangleStillDraws) {
  // The rectangle lies past the right edge; the line, aligned right and not wrapped, runs back over the
  // screen.
  RectTransform& rt = Box(*canvas, "spill", {700, 0}, {100, 100}, false);
  auto& text = rt.gameObject().AddComponent<CountedText>();
  text.setText("a line far wider than its rectangle");
  text.setFontSize(60);
  text.alignment = TextAnchor::MiddleRight;
  text.horizontalOverflow = Text::Overflow::Overflow;
  h.Step();
  EXPECT_EQ(text.draws, 1);
  bool lit = false;
  for (int x = 300; x < 540 && !lit; ++x)
    for (int y = 465; y < 495 && !lit; ++y) lit = !Same(device().ReadPixel(x, y), Color::Black());
  EXPECT_TRUE(lit) << "the part of the line on the screen is drawn";
}

TEST_F(DrawCullingTest, APlainWhiteStretchDrawsAsItsColourAndAPictureKeepsItsTexels) {
  // Four white texels, then four red ones.
  Sprite halves;
  std::vector<uint32_t> texels(8, 0xFFFFFFFFu);
  std::fill(texels.begin() + 4, texels.end(), 0xFF0000FFu);
  halves.texture = Texture::FromPixels(8, 1, texels);
  halves.pixelSize = {8, 1};
  const Color tint{0.2f, 0.4f, 0.6f, 1};
  // Far larger than the screen, as the menu's background is.
  CountedImage& whole = Picture(*canvas, "whole", {0, 0}, {4000, 6000}, tint);
  whole.setSprite(halves);
  h.Step();
  EXPECT_TRUE(Same(device().ReadPixel(100, 480), tint)) << "the white half, tinted";
  EXPECT_TRUE(Same(device().ReadPixel(440, 480), Color{0.2f, 0, 0, 1})) << "the red half, tinted";

  // The left half of the picture alone is plain white: it fills with the tint.
  halves.uv = {0, 0, 0.5f, 1};
  whole.setSprite(halves);
  h.Step();
  EXPECT_TRUE(Same(device().ReadPixel(440, 480), tint));
  EXPECT_TRUE(Same(device().ReadPixel(100, 480), tint));
}

}  // namespace
}  // namespace uitest
