#include <cmath>
#include <filesystem>

#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

const Color kBackground{0.1f, 0.1f, 0.2f, 1};
const Color kButton{0.2f, 0.7f, 0.3f, 1};
const Color kBarBack{0.3f, 0.3f, 0.3f, 1};
const Color kBlue{0, 0, 1, 1};
const Color kYellow{1, 1, 0, 1};

bool Near(Color a, Color b, float tol = 0.035f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

::testing::AssertionResult PixelIs(RenderDevice& d, int x, int y, Color want, float tol = 0.035f) {
  Color got = d.ReadPixel(x, y);
  if (Near(got, want, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.r << ", " << got.g << ", "
                                       << got.b << "; want " << want.r << ", " << want.g << ", " << want.b;
}

// The demo screen: a button, a filled bar, coloured text, a clipped scroll list, a faded panel and a
// second canvas on top. Canvas units are twice the screen's pixels.
class ScreenshotTest : public UiTest {
 protected:
  ScreenshotTest() {
    renderer().SetDevice(RenderDevice::CreateHeadless(540, 960));
    renderer().background = Color::Black();
    Build();
  }
  Renderer& renderer() { return world().Service<Renderer>(); }
  RenderDevice& device() { return *renderer().device(); }

  // Bottom-left anchored and pivoted: pos and size in canvas units.
  RectTransform& At(RectTransform& parent, const std::string& name, Vector2 pos, Vector2 size, Color color) {
    RectTransform& rt = CreateUiObject(world(), name, &parent);
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0, 0});
    rt.setAnchoredPosition(pos);
    rt.setSizeDelta(size);
    rt.gameObject().AddComponent<Image>().setColor(color);
    return rt;
  }

  void Build() {
    auto& sprites = world().Service<SpriteLibrary>();
    RectTransform& bg = CreateUiObject(world(), "background", canvas);
    bg.Stretch();
    bg.gameObject().AddComponent<Image>().setColor(kBackground);

    RectTransform& button = At(*canvas, "button", {100, 1500}, {400, 160}, kButton);
    Image& buttonImage = *button.gameObject().GetComponent<Image>();
    buttonImage.setSprite(sprites.RoundedRect(24));
    buttonImage.type = Image::Type::Sliced;
    button.gameObject().AddComponent<Button>();
    RectTransform& label = CreateUiObject(world(), "label", &button);
    label.Stretch();
    Text& play = label.gameObject().AddComponent<Text>();
    play.setText("PLAY");
    play.setFontSize(60);
    play.alignment = TextAnchor::MiddleCenter;
    play.raycastTarget = false;

    RectTransform& bar = At(*canvas, "bar", {100, 1300}, {800, 60}, kBarBack);
    RectTransform& fill = At(bar, "fill", {0, 0}, {0, 0}, Color::Red());
    fill.Stretch();
    fill_ = fill.gameObject().GetComponent<Image>();
    fill_->type = Image::Type::Filled;
    fill_->setFillAmount(0.25f);

    RectTransform& coloured = CreateUiObject(world(), "coloured", canvas);
    coloured.setAnchors({0, 0}, {0, 0});
    coloured.setPivot({0, 0});
    coloured.setAnchoredPosition({100, 1100});
    coloured.setSizeDelta({900, 120});
    Text& text = coloured.gameObject().AddComponent<Text>();
    text.setText("<color=#00FF00>GREEN</color> <color=#FF0000>RED</color>");
    text.setFontSize(80);
    text.alignment = TextAnchor::MiddleLeft;

    RectTransform& view = At(*canvas, "view", {100, 200}, {600, 600}, Color::Black());
    view.gameObject().AddComponent<RectMask2D>();
    RectTransform& content = CreateUiObject(world(), "content", &view);
    content.setAnchors({0, 1}, {1, 1});
    content.setPivot({0.5f, 1});
    content.setSizeDelta({0, 0});
    auto& rows = content.gameObject().AddComponent<VerticalLayoutGroup>();
    rows.childForceExpandHeight = false;
    content.gameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i) {
      RectTransform& row = CreateUiObject(world(), "row" + std::to_string(i), &content);
      row.gameObject().AddComponent<Image>().setColor(i % 2 ? kYellow : kBlue);
      row.gameObject().AddComponent<LayoutElement>().setPreferredHeight(200);
    }
    scroll_ = &view.gameObject().AddComponent<ScrollRect>();
    scroll_->content = content;
    scroll_->horizontal = false;

    RectTransform& faded = At(*canvas, "faded", {700, 1500}, {300, 160}, Color::White());
    faded.gameObject().AddComponent<CanvasGroup>().setAlpha(0.5f);

    // A 128-texel circle shrunk to 50 pixels, drawn from a resampled copy once its size holds.
    RectTransform& dot = At(*canvas, "dot", {800, 900}, {100, 100}, Color{1, 0.5f, 0, 1});
    dot.gameObject().GetComponent<Image>()->setSprite(sprites.Circle());

    At(*canvas, "under", {700, 200}, {100, 100}, Color{0, 1, 1, 1});
    RectTransform& top = MakeCanvas("top", 1);
    At(top, "over", {700, 200}, {100, 100}, Color{1, 0, 1, 1});
  }

  Image* fill_ = nullptr;
  ScrollRect* scroll_ = nullptr;
};

TEST_F(ScreenshotTest, DemoCanvasPixels) {
  h.Step();
  // Drawn directly the first time (pixels 400..450 x 450..500).
  EXPECT_TRUE(PixelIs(device(), 425, 475, Color{1, 0.5f, 0, 1}));
  EXPECT_TRUE(PixelIs(device(), 401, 451, kBackground));
  h.Step();
  RenderDevice& d = device();
  EXPECT_TRUE(PixelIs(d, 425, 475, Color{1, 0.5f, 0, 1}));
  EXPECT_TRUE(PixelIs(d, 401, 451, kBackground));
  EXPECT_TRUE(PixelIs(d, 401, 475, Color{1, 0.5f, 0, 1}, 0.6f));
  if (const char* dir = std::getenv("QUORVANE_SCREENSHOTS")) d.SaveScreenshot(std::filesystem::path(dir) / "ui_demo.png");

  // Button body (pixels 50..250 x 750..830) and its white label in the middle.
  EXPECT_TRUE(PixelIs(d, 60, 790, kButton));
  bool white = false;
  for (int x = 100; x < 200 && !white; ++x)
    for (int y = 770; y < 810 && !white; ++y) white = Near(d.ReadPixel(x, y), Color::White(), 0.1f);
  EXPECT_TRUE(white) << "the label draws over the button";
  // Rounded corners: the very corner pixel shows the background.
  EXPECT_TRUE(PixelIs(d, 50, 750, kBackground));

  // Bar (pixels 50..450 x 650..680) filled a quarter from the left.
  EXPECT_TRUE(PixelIs(d, 60, 665, Color::Red()));
  EXPECT_TRUE(PixelIs(d, 140, 665, Color::Red()));
  EXPECT_TRUE(PixelIs(d, 160, 665, kBarBack));
  EXPECT_TRUE(PixelIs(d, 440, 665, kBarBack));

  // Coloured runs: green glyphs left of red ones (text box pixels 50..500 x 550..610).
  int greenMax = -1, redMin = 10000, greens = 0, reds = 0;
  for (int x = 50; x < 500; ++x)
    for (int y = 550; y < 610; ++y) {
      Color c = d.ReadPixel(x, y);
      if (c.g > 0.8f && c.r < 0.3f) greenMax = std::max(greenMax, x), ++greens;
      if (c.r > 0.8f && c.g < 0.3f) redMin = std::min(redMin, x), ++reds;
    }
  EXPECT_GT(greens, 50);
  EXPECT_GT(reds, 50);
  EXPECT_LT(greenMax, redMin);

  // Scroll list at the top: rows 0 (blue), 1 (yellow), 2 (blue) fill the viewport (pixels 50..350 x 100..400);
  // the rows below are clipped away.
  EXPECT_TRUE(PixelIs(d, 200, 350, kBlue));
  EXPECT_TRUE(PixelIs(d, 200, 250, kYellow));
  EXPECT_TRUE(PixelIs(d, 200, 150, kBlue));
  EXPECT_TRUE(PixelIs(d, 200, 90, kBackground));
  EXPECT_TRUE(PixelIs(d, 200, 50, kBackground));

  // Half-transparent group over the background.
  EXPECT_TRUE(PixelIs(d, 400, 790, Color::Lerp(kBackground, Color::White(), 0.5f)));
  // The canvas with the higher sorting order is on top.
  EXPECT_TRUE(PixelIs(d, 375, 125, Color{1, 0, 1, 1}));
}

TEST_F(ScreenshotTest, ChangesShowInTheNextFrame) {
  h.Step();
  fill_->setFillAmount(0.75f);
  scroll_->setVerticalNormalizedPosition(0);
  canvas->gameObject().GetComponent<Canvas>()->setSortingOrder(2);
  h.Step();
  RenderDevice& d = device();
  EXPECT_TRUE(PixelIs(d, 340, 665, Color::Red()));
  EXPECT_TRUE(PixelIs(d, 360, 665, kBarBack));
  // Scrolled to the bottom: row 9 (yellow) at the bottom of the viewport, row 7 at its top.
  EXPECT_TRUE(PixelIs(d, 200, 150, kYellow));
  EXPECT_TRUE(PixelIs(d, 200, 250, kBlue));
  EXPECT_TRUE(PixelIs(d, 200, 350, kYellow));
  EXPECT_TRUE(PixelIs(d, 200, 410, kBackground));
  // The first canvas now sorts above the second.
  EXPECT_TRUE(PixelIs(d, 375, 125, Color{0, 1, 1, 1}));
}

}  // namespace
}  // namespace uitest
