/*
 * Checks by reading back pixels that dimmers with a hole leave the hole clear, once as an inverted
 * masked image and once as a cutout image; it also covers the tween of a rectangle's anchored
 * position and the screen density. The fixture draws to a headless device over a green background,
 * so a pixel test steps a frame and then asks whether that green still shows or a darker one.
 */
#include <cmath>

#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/cutout_image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_tweens.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

const Color kBackground{0.2f, 0.6f, 0.2f, 1};

// A headless 540 x 960 screen with a green background on the canvas.
class CutoutTest : public UiTest {
 protected:
  CutoutTest() {
    world().Service<Renderer>().SetDevice(RenderDevice::CreateHeadless(540, 960));
    RectTransform& bg = CreateUiObject(world(), "background", canvas);
    bg.Stretch();
    bg.gameObject().AddComponent<Image>().setColor(kBackground);
  }
  RenderDevice& device() { return *world().Service<Renderer>().device(); }
  // Green under 0.4 counts as dimmed. Clear allows a difference of 0.03, so a half-dimmed pixel
  // satisfies neither.
  bool Dimmed(int x, int y) { return device().ReadPixel(x, y).g < kBackground.g - 0.2f; }
  bool Clear(int x, int y) { return std::fabs(device().ReadPixel(x, y).g - kBackground.g) < 0.03f; }
};

TEST_F(CutoutTest, AnInvertedImageDrawsOnlyOutsideItsMask) {
  // The mask: a 400 x 400 square in the middle (screen pixels 170..370 x 380..580).
  RectTransform& hole = Box(*canvas, "hole", {0, 0}, {400, 400}, false);
  hole.gameObject().AddComponent<RectMask2D>();
  RectTransform& dim = CreateUiObject(world(), "dim", &hole);
  // The dimmer is a child of the mask but far larger: 4000 units are 2000 pixels, more than the
  // screen in both directions.
  dim.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  dim.setSizeDelta({4000, 4000});
  Image& image = dim.gameObject().AddComponent<Image>();
  image.setColor(Color{0, 0, 0, 0.8f});
  image.maskInverted = true;
  h.Step();
  EXPECT_TRUE(Clear(270, 480)) << "inside the mask";
  EXPECT_TRUE(Clear(175, 385));
  for (auto [x, y] : {std::pair{10, 10}, {270, 900}, {100, 480}, {500, 480}, {270, 300}, {270, 620}})
    EXPECT_TRUE(Dimmed(x, y)) << x << ", " << y;

  image.maskInverted = false;
  h.Step();
  EXPECT_TRUE(Dimmed(270, 480)) << "a normal image draws only inside";
  EXPECT_TRUE(Clear(10, 10));
}

TEST_F(CutoutTest, ACutoutImageLeavesItsHoleClearAndRebuildsOnlyOnChange) {
  RectTransform& rt = CreateUiObject(world(), "cutout", canvas);
  rt.Stretch();
  CutoutImage& cut = rt.gameObject().AddComponent<CutoutImage>();
  cut.params.round = true;
  // The centre is a fraction of the rectangle: 0.25 of 540 and 0.75 of 960 give pixel (135, 720).
  // The radius is a fraction of the height, 0.05 of 960 being 48 pixels.
  cut.params.holeCenter = {0.25f, 0.75f};
  cut.params.holeRadius = 0.05f;
  cut.params.feather = 0.01f;
  cut.params.alpha = 0.9f;
  cut.params.aspect = 540.0f / 960.0f;
  // Three frames with unchanged parameters must cost a single rebuild.
  h.Step(3);
  EXPECT_TRUE(Clear(135, 720));
  EXPECT_TRUE(Dimmed(400, 200));
  EXPECT_TRUE(Dimmed(135, 720 + 70)) << "past the radius (48 pixels) and the feather";
  EXPECT_EQ(cut.rebuildCount(), 1);
  cut.params.holeCenter = {0.75f, 0.25f};
  h.Step();
  EXPECT_TRUE(Dimmed(135, 720));
  EXPECT_TRUE(Clear(405, 240));
  EXPECT_EQ(cut.rebuildCount(), 2);
}

TEST_F(CutoutTest, TheAnchoredPositionTweenRunsInUnscaledTimeAndDiesWithItsRectangle) {
  RectTransform& rt = Box(*canvas, "hand", {0, 0}, {10, 10});
  world().time().setTimeScale(0);
  // The time scale is 0, so SetUpdate(true) is what makes this move. Half of 0.5 s gives (50,
  // -25); 0.55 s in total passes the end, which must then match exactly.
  RectTweens::AnchorPos(rt, {100, -50}, 0.5f).SetUpdate(true).SetEase(Ease::Linear);
  h.Step(h.FramesFor(0.25));
  EXPECT_NEAR(rt.anchoredPosition().x, 50, 1);
  EXPECT_NEAR(rt.anchoredPosition().y, -25, 1);
  h.Step(h.FramesFor(0.3));
  EXPECT_EQ(rt.anchoredPosition(), (Vector2{100, -50}));
  RectTweens::AnchorPos(rt, {0, 0}, 1);
  EXPECT_EQ(TweenManager::Of(world()).KillTweensOf(&rt), 1) << "found by its rectangle";
  RectTweens::AnchorPos(rt, {0, 0}, 1).SetUpdate(true);
  world().Destroy(rt.gameObject());
  h.Step(2);
  EXPECT_EQ(TweenManager::Of(world()).KillTweensOf(&rt), 0);
}

TEST_F(CutoutTest, AHeadlessScreenReportsNoDensityUnlessOneIsSet) {
  // Zero stands for a density that is not known.
  EXPECT_EQ(world().Service<CanvasSystem>().screenDpi(), 0);
  world().Service<CanvasSystem>().SetScreenDpi(480.0f);
  EXPECT_EQ(world().Service<CanvasSystem>().screenDpi(), 480);
}

}  // namespace
}  // namespace uitest
