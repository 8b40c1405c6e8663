/*
 * Tests the hand hint panel alone, in a small world built by hand without the game's scenes. The
 * fixture wires a camera, a canvas, a hand and a target tile to the panel and stops game time, so
 * movement seen in the tests has to run on unscaled time. Tests start a run with Show(), step real
 * frames and compare the hand with its rest position or with Goal(). The last test needs no world
 * and checks two sizing functions against tables.
 */
#include <gtest/gtest.h>

#include "Core/UI/UiFactory.h"
#include "TutorialSystem/GameplayTutorialPanel.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {
namespace {

// The hint on its own: a camera looking down -z, a hand on an overlay canvas, a frozen game.
struct HandHint : ::testing::Test {
  engine::testing::Harness h;
  GameplayTutorialPanel* panel = nullptr;
  engine::RectTransform* hand = nullptr;
  engine::Object* canvas = nullptr;
  engine::Object* target = nullptr;

  HandHint() {
    engine::Object& cam = h.world().CreateObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -50});
    // Goal() relies on this size for its 96 pixels per world unit; another value would move the
    // point the hand has to reach.
    cam.AddComponent<engine::Camera>().orthographicSize = 10;
    engine::Object& c = h.world().CreateObject("TutorialCanvas");
    c.AddComponent<engine::Canvas>();
    c.AddComponent<engine::CanvasScaler>();
    canvas = &c;
    // The canvas object needs its rect before the hand can be placed under it.
    engine::RectTransform& root = engine::EnsureRectTransform(c);
    // The tests repeat the rest position (-300, -700) as a literal, so a change here must be made
    // there too.
    hand = &UiFactory::Rect(root, "Hand", {0.5f, 0.5f}, {-300, -700}, {100, 100});
    // Hand and canvas start hidden, so a test that finds them active knows that Show() did it.
    hand->gameObject().SetActive(false);
    c.SetActive(false);
    panel = &h.world().CreateObject("Panel").AddComponent<GameplayTutorialPanel>();
    panel->Hand = hand;
    panel->TutorialCanvas = &c;
    target = &h.world().CreateObject("Tile");
    // With the 0.3 offset from Show(), the tile at x = 2 gives a goal of (192, 28.8).
    target->transform().setPosition({2, 0, 0});
    h.world().time().setTimeScale(0);
  }
  void Show(float hold = 0.4f) { panel->ShowDrag(&target->transform(), engine::Vector3{0, 0.3f, 0}, true, 1.0f, hold); }
  // Where the hand goes for the tile: 96 screen pixels per world unit, canvas units the same.
  engine::Vector2 Goal() const { return {2 * 96.0f, 0.3f * 96.0f}; }
};

TEST_F(HandHint, TheHandSlidesToItsTargetAndBackWhileTheGameIsFrozen) {
  Show();
  EXPECT_TRUE(panel->IsRunning());
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_TRUE(hand->gameObject().activeSelf());
  h.Step(h.FramesFor(0.25));
  EXPECT_GT(hand->transform().localScale().x, 1.05f) << "it pulses while it slides";
  // Together with the 0.25 s above this makes 1.02 s: past the 1.0 s slide and well inside the 0.4
  // s hold.
  h.Step(h.FramesFor(0.77));
  EXPECT_NEAR(hand->anchoredPosition().x, Goal().x, 0.5f);
  EXPECT_NEAR(hand->anchoredPosition().y, Goal().y, 0.5f);
  EXPECT_EQ(hand->transform().localScale().x, 1.0f);
  const double arrived = h.world().time().unscaledTime();
  // Exact equality works because the hand is put back on its stored rest position, not near it.
  EXPECT_TRUE(h.StepUntil([&] { return hand->anchoredPosition() == engine::Vector2{-300, -700}; }, 60));
  EXPECT_NEAR(h.world().time().unscaledTime() - arrived, 0.4, 0.05) << "back at rest after the hold";
  EXPECT_TRUE(panel->IsRunning());
}

TEST_F(HandHint, StopHandAnimationKeepsTheCanvasAndStopHidesIt) {
  Show();
  h.Step(h.FramesFor(0.5));
  panel->StopHandAnimation();
  EXPECT_FALSE(panel->IsRunning());
  EXPECT_FALSE(hand->gameObject().activeSelf());
  // The extra parentheses keep the macro from splitting the braces at their comma.
  EXPECT_EQ(hand->anchoredPosition(), (engine::Vector2{-300, -700}));
  EXPECT_EQ(hand->transform().localScale().x, 1.0f);
  EXPECT_TRUE(canvas->activeSelf());
  // A full slide's time passes, enough for a loop left running to show itself.
  h.Step(h.FramesFor(1.0));
  EXPECT_EQ(hand->anchoredPosition(), (engine::Vector2{-300, -700})) << "no loop moves it any more";

  panel->RestartHandAnimation();
  EXPECT_TRUE(panel->IsRunning());
  EXPECT_TRUE(hand->gameObject().activeSelf());
  h.Step(h.FramesFor(1.02));
  EXPECT_NEAR(hand->anchoredPosition().x, Goal().x, 0.5f) << "the last configuration again";
  panel->Stop();
  EXPECT_FALSE(panel->IsRunning());
  EXPECT_FALSE(canvas->activeSelf());
  EXPECT_EQ(hand->anchoredPosition(), (engine::Vector2{-300, -700}));
}

TEST_F(HandHint, ANewStartOwnsTheRunAndTakesTheHandWhereItIs) {
  Show();
  h.Step(h.FramesFor(0.3));
  engine::Vector2 partway = hand->anchoredPosition();
  Show();
  // A few frames let the cancelled loop finish, which is when it could wrongly mark the new run as
  // stopped.
  h.Step(3);
  EXPECT_TRUE(panel->IsRunning()) << "the cancelled loop does not clear the new run";
  // Starting again in mid-slide makes the current position the new rest position, so the hand
  // returns there and not to (-300, -700).
  EXPECT_EQ(panel->RestPosition(), partway);
  h.Step(h.FramesFor(1.0));
  EXPECT_TRUE(h.StepUntil([&] { return hand->anchoredPosition() == partway; }, 60)) << "the new rest position";
}

TEST_F(HandHint, WithoutAHoldTheHandJumpsBackAsSoonAsItArrives) {
  Show(0);
  h.Step(h.FramesFor(1.0) + 1);
  EXPECT_EQ(hand->anchoredPosition(), (engine::Vector2{-300, -700}));
}

TEST_F(HandHint, MissingPiecesOnlyWarn) {
  // Nothing has been shown yet on this panel, so there is no configuration to repeat.
  panel->RestartHandAnimation();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "Restart requested but there is no last configuration."), 1);
  panel->ShowDrag(nullptr);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "worldTarget is null."), 1);
  panel->Hand = nullptr;
  Show();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "Hand reference is missing."), 1);
  EXPECT_FALSE(panel->IsRunning());
  EXPECT_FALSE(canvas->activeSelf());
  // Neither rejected call may leave a configuration behind, or a later restart would replay it.
  EXPECT_FALSE(panel->HasLastConfig());
}

TEST(HandHintSizes, PulsesAndTheSmallestHoleFollowTheirRules) {
  // The rows fit move / half rounded to a whole number, ties to even, at least 1, then doubled:
  // 0.9 / 0.25 = 3.6 gives 4 and so 8, 2.5 gives 2 and so 4, 0.4 still gives 2. A half of zero or
  // less gives no loops.
  struct Pulse {
    float move, half;
    int loops;
  } pulses[] = {{1, 0.25f, 8}, {0.9f, 0.25f, 8}, {0.625f, 0.25f, 4}, {0.1f, 0.25f, 2}, {1, 0, 0}, {1, -1, 0}};
  for (const Pulse& p : pulses) EXPECT_EQ(GameplayTutorialPanel::PulseLoops(p.move, p.half), p.loops) << p.move << " " << p.half;
  // The rows fit a short side of size * 160 / dpi compared with 600: 1080 * 160 / 480 = 360 gives
  // 0.05, 1600 * 160 / 320 = 800 gives 0.1. A dpi of zero or less counts as 160, and exactly 600
  // already gives 0.1.
  struct Screen {
    float dpi;
    engine::Vector2 size;
    float fraction;
  } screens[] = {{480, {1080, 1920}, 0.05f}, {320, {1600, 2560}, 0.1f}, {0, {1080, 1920}, 0.1f},
                 {-5, {540, 960}, 0.05f},   {160, {599, 1000}, 0.05f}, {160, {1000, 600}, 0.1f}};
  for (const Screen& s : screens)
    EXPECT_EQ(GameplayTutorialPanel::MinRadiusFraction(s.dpi, s.size), s.fraction) << s.dpi << " " << s.size.x;
}

}  // namespace
}  // namespace Quorvane
