/*
 * Checks the timed behaviour of overlays, popups and particles, and how a background picture is
 * fitted to the screen. The fixture creates a canvas for a 1080 by 1920 screen, and Ui places each
 * tested element under it. Tests start an animation, step the number of frames its duration takes,
 * and read position, scale or active state, often interrupting one animation with another.
 */
#include <gtest/gtest.h>

#include "Core/OverlayBehaviour.h"
#include "Core/UIParticle.h"
#include "Core/UI/BackgroundCover.h"
#include "Menu/Popups/PopupBehaviour.h"
#include "engine/fx/ui_particle_burst.h"
#include "engine/render/sprite.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {
namespace {

// These add nothing of their own, so the tests exercise the base classes' behaviour directly.
struct TestOverlay : OverlayBehaviour {};
struct TestPopup : PopupBehaviour {};

struct WidgetsTest : ::testing::Test {
  engine::testing::Harness h;
  engine::RectTransform* canvas = nullptr;
  WidgetsTest() {
    h.world().Service<engine::CanvasSystem>().SetScreenSize(engine::Vector2{1080, 1920});
    auto& o = h.world().CreateObject("Canvas");
    o.AddComponent<engine::Canvas>();
    canvas = &engine::EnsureRectTransform(o);
  }
  engine::RectTransform& Ui(const char* name) { return engine::CreateUiObject(h.world(), name, canvas); }
};

TEST_F(WidgetsTest, OverlayShownDuringItsHideSlidesBackInsteadOfVanishing) {
  auto& rt = Ui("Overlay");
  // A home position away from zero shows that the overlay returns to where it was placed, not to
  // the origin.
  rt.setAnchoredPosition({0, 100});
  auto& bg = h.world().CreateObject("Backdrop");
  auto& overlay = rt.gameObject().AddComponent<TestOverlay>();
  overlay._bg = &bg;
  overlay.Show();
  h.Step(h.FramesFor(0.3) + 1);
  EXPECT_TRUE(rt.anchoredPosition() == engine::Vector2(0, 100));
  overlay.Hide();
  // 0.1 of the hide's 0.22 seconds, so its slide is still running when Show is called.
  h.Step(h.FramesFor(0.1));
  overlay.Show();
  EXPECT_TRUE(rt.anchoredPosition() == engine::Vector2(0, 100 - 1200)) << "it jumps below home first";
  // Also runs past the 0.12 seconds the old hide had left, so its end would have switched the
  // overlay off by now.
  h.Step(h.FramesFor(0.3) + 1);
  EXPECT_TRUE(rt.gameObject().activeSelf());
  EXPECT_TRUE(bg.activeSelf());
  EXPECT_TRUE(rt.anchoredPosition() == engine::Vector2(0, 100));
  overlay.Hide();
  h.Step(h.FramesFor(0.22) + 1);
  EXPECT_FALSE(rt.gameObject().activeSelf());
  EXPECT_FALSE(bg.activeSelf());
  EXPECT_TRUE(rt.anchoredPosition() == engine::Vector2(0, 100)) << "put back home while hidden";
}

TEST_F(WidgetsTest, PopupPopsInWithOvershootAndHidesAtOnce) {
  auto& rt = Ui("Popup");
  auto& bg = h.world().CreateObject("Backdrop");
  auto& popup = rt.gameObject().AddComponent<TestPopup>();
  popup._bg = &bg;
  popup.Show();
  EXPECT_FLOAT_EQ(rt.transform().localScale().x, 0);
  float peak = 0;
  for (int i = 0; i < h.FramesFor(0.22) + 1; ++i) {
    h.Step();
    // Sampled every frame because the overshoot is gone by the end. A frame may miss the exact
    // top, hence the tolerance of 0.03 around 1.1.
    peak = std::max(peak, rt.transform().localScale().x);
  }
  EXPECT_NEAR(peak, 1.1f, 0.03f);
  EXPECT_FLOAT_EQ(rt.transform().localScale().x, 1.0f);
  popup.Show();
  h.Step(2);
  // Called two frames into the pop-in and checked without another step, so hiding must be
  // immediate even during the animation.
  popup.Hide();
  EXPECT_FALSE(rt.gameObject().activeSelf());
  EXPECT_FALSE(bg.activeSelf());
}

TEST_F(WidgetsTest, BackgroundCoverScalesToCoverTheScreen) {
  auto& rt = Ui("Background");
  auto& image = rt.gameObject().AddComponent<engine::Image>();
  auto& cover = rt.gameObject().AddComponent<BackgroundCover>();
  engine::Sprite base = h.world().Service<engine::SpriteLibrary>().Square();
  engine::Sprite wide = base;
  // The picture's aspect is 2160 / 1920 = 1.125 and the screen's is 0.5625, so the expected scale
  // is 2.
  wide.pixelSize = {2160, 1920};
  image.setSprite(wide);
  cover.AdjustBackground();
  // Screen 1080 / 1920 against a picture of 2160 / 1920: the ratio of the two aspects.
  EXPECT_NEAR(rt.transform().localScale().x, (2160.0f / 1920) / (1080.0f / 1920), 1e-4f);
  EXPECT_TRUE(rt.offsetMin() == engine::Vector2(-24, -24));

  engine::Sprite same = base;
  same.pixelSize = {1080, 1920};
  image.setSprite(same);
  cover.AdjustBackground();
  EXPECT_FLOAT_EQ(rt.transform().localScale().x, 1);

  engine::Sprite empty = base;
  empty.pixelSize = {0, 0};
  image.setSprite(empty);
  // The previous case left the scale at 1; setting 2 first makes any change by the skipped fit
  // visible.
  rt.transform().setLocalScale({2, 2, 2});
  cover.AdjustBackground();
  EXPECT_FLOAT_EQ(rt.transform().localScale().x, 2) << "nothing to divide by: the fit is skipped";
}

TEST_F(WidgetsTest, ParticleHidesAfterItsFirstPlaysDelay) {
  auto& rt = Ui("Coins");
  auto& particle = rt.gameObject().AddComponent<UIParticle>();
  rt.gameObject().AddComponent<engine::UIParticleBurst>();
  particle._disableTime = 1;
  auto& target = Ui("Counter");
  target.setAnchoredPosition({300, 400});
  particle.Play(target);
  EXPECT_TRUE(rt.gameObject().activeSelf());
  h.Step(h.FramesFor(0.5));
  particle.Play();
  // The first play is due to hide at 1 second and the second at 1.5. This stops two frames before
  // the first, and the three frames below step past it.
  h.Step(h.FramesFor(0.5) - 2);
  EXPECT_TRUE(rt.gameObject().activeSelf());
  h.Step(3);
  EXPECT_FALSE(rt.gameObject().activeSelf()) << "the earlier play's hide comes first";
}

}  // namespace
}  // namespace Quorvane
