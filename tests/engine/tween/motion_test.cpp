/*
 * Follows motions from Create through their options to Bind, which starts them and yields a handle
 * for cancelling, completing or asking whether they still run. The fixture's steps advance them,
 * and each test reads back the value a callback or transform received. The frame counts rest on a
 * step of 1/64 s, so a quarter of a second is 16 steps. Durations that are whole numbers of steps
 * let the tests name the exact frame on which a motion ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "engine/tween/motion.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::Motion;
using engine::MotionHandle;
using engine::Vector3;
using tweentest::TweenTest;

using Motions = TweenTest;

TEST_F(Motions, AFloatMotionStepsItsCallbackAndEndsOnItsEndValue) {
  float size = 0;
  int steps = 0, completions = 0;
  MotionHandle zoom = Motion::Create(30.0f, 20.3f, 0.25f)
                          .WithEase(Ease::OutSine)
                          .WithOnComplete([&] { ++completions; })
                          .Bind([&](float v) {
                            size = v;
                            ++steps;
                          });
  EXPECT_TRUE(zoom.IsActive());
  Step(1);
  EXPECT_LT(size, 30.0f);
  EXPECT_GT(size, 20.3f);
  StepSeconds(0.25);
  EXPECT_EQ(size, 20.3f);
  // Seventeen frames have run, but the motion lasts 0.25 * 64 = 16 of them. Bind itself makes no
  // call, and the frame after the end makes none either.
  EXPECT_EQ(steps, 16);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(zoom.IsActive());
  zoom.Cancel();  // finished: safe
  // A handle that was never given a motion accepts the same calls and does nothing.
  MotionHandle none;
  none.Cancel();
  none.Complete();
  EXPECT_FALSE(none.IsActive());
}

TEST_F(Motions, CancelStopsWhereItIsAndANewMotionTakesOverFromThere) {
  float size = 10;
  bool completed = false;
  MotionHandle zoom = Motion::Create(size, 20.0f, 0.5f).WithOnComplete([&] { completed = true; }).Bind([&](float v) {
    size = v;
  });
  StepSeconds(0.25);
  // Half of the 0.5 s has passed: 10 + (20 - 10) * 0.5 = 15.
  EXPECT_FLOAT_EQ(size, 15) << "linear unless told otherwise";
  zoom.Cancel();
  EXPECT_FALSE(zoom.IsActive());
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(size, 15);
  // Cancel leaves the completion callback uncalled. The flag must still be false here, because the
  // last part of this test reuses it to see Complete call its own.
  EXPECT_FALSE(completed);
  zoom = Motion::Create(size, 5.0f, 0.25f).Bind([&](float v) { size = v; });
  StepSeconds(0.25);
  EXPECT_EQ(size, 5.0f);

  MotionHandle finish = Motion::Create(0.0f, 1.0f, 5.0f).WithOnComplete([&] { completed = true; }).Bind([&](float v) {
    size = v;
  });
  Step(1);
  // One frame into five seconds the value is still near 0; Complete writes the end value and calls
  // back at once, without another step.
  finish.Complete();
  EXPECT_EQ(size, 1.0f);
  EXPECT_TRUE(completed);
}

TEST_F(Motions, TheFromValueIsNotWrittenDuringTheDelay) {
  auto& wall = world.CreateObject("wall");
  wall.transform().setPosition({0, 8, 0});
  MotionHandle sink =
      Motion::Create(5.0f, 3.0f, 0.25f).WithEase(Ease::InSine).WithDelay(0.0625f).BindToPositionY(wall.transform());
  // The delay is four frames. After three the wall still has its own height of 8, which differs
  // from both ends of the motion so that an early write would show. The fourth frame ends the
  // delay and writes 5, and 16 more reach 3.
  StepSeconds(0.0625 - 1 / 64.0);
  EXPECT_EQ(wall.transform().position().y, 8.0f);
  Step(1);
  EXPECT_EQ(wall.transform().position().y, 5.0f);
  StepSeconds(0.25);
  EXPECT_EQ(wall.transform().position().y, 3.0f);
  EXPECT_FALSE(sink.IsActive());
}

TEST_F(Motions, PunchesSwingWithinTheirStrengthAndComeBackExactly) {
  auto& wall = world.CreateObject("wall");
  Vector3 rest(1, 0, 2);
  wall.transform().setLocalPosition(rest);
  MotionHandle punch = Motion::Punch::Create(rest, Vector3(0.05f, 0, 0.05f), 0.125f)
                           .WithFrequency(3)
                           .WithDampingRatio(0.1f)
                           .BindToLocalPosition(wall.transform());
  float far = 0;
  bool bothSides = false;
  float firstSide = 0;
  // Eight frames are the whole 0.125 s, so the last pass also sees the end of the punch.
  for (int i = 0; i < 8; ++i) {
    Step(1);
    float dx = wall.transform().localPosition().x - rest.x;
    far = std::max(far, std::fabs(dx));
    // Keeps the first offset that is not zero; a later product below zero then means the wall has
    // crossed to the other side of its rest position.
    if (firstSide == 0) firstSide = dx;
    bothSides |= dx * firstSide < 0;
  }
  EXPECT_GT(far, 0.02f);
  EXPECT_LE(far, 0.05f + 1e-6f);
  EXPECT_TRUE(bothSides);
  // Exact, although the swing above is allowed some rounding: the end must restore the rest
  // position itself, or repeated punches would make the wall drift.
  EXPECT_EQ(wall.transform().localPosition().x, rest.x);
  EXPECT_EQ(wall.transform().localPosition().z, rest.z);
  EXPECT_FALSE(punch.IsActive());

  float value = 0;
  Motion::Punch::Create(0.0f, 2.0f, 0.25f).Bind([&](float v) { value = v; });
  StepSeconds(0.25);
  EXPECT_EQ(value, 0.0f);
}

TEST_F(Motions, ShakeFrequencyMinusFiveSwingsToTheOtherSideFirst) {
  // Runs one whole shake on an object of its own and returns the offset after the first frame,
  // whose sign is what the two frequencies are compared by. The shake lasts 0.23 * 64 = 14.72
  // frames, so the 21 frames stepped here go past its end.
  auto firstOffset = [&](int frequency) {
    auto& o = world.CreateObject("structure");
    Vector3 around(3, 1, 4);
    Motion::Shake::Create(around, Vector3(0.1f, 0, 0.1f), 0.23f)
        .WithFrequency(frequency)
        .BindToLocalPosition(o.transform());
    Step(1);
    Vector3 first = o.transform().localPosition() - around;
    for (int i = 0; i < 20; ++i) {
      Step(1);
      Vector3 d = o.transform().localPosition() - around;
      EXPECT_LE(std::fabs(d.x), 0.1f + 1e-6f);
      EXPECT_EQ(d.y, 0.0f);
      EXPECT_LE(std::fabs(d.z), 0.1f + 1e-6f);
    }
    EXPECT_EQ(o.transform().localPosition(), around);
    // Compares x as a bare float, so the return is exact however Vector3 compares.
    EXPECT_EQ(o.transform().localPosition().x, 3.0f);
    return first;
  };
  Vector3 minus = firstOffset(-5), plus = firstOffset(5);
  EXPECT_LT(minus.x, 0);
  EXPECT_LT(minus.z, 0);
  EXPECT_GT(plus.x, 0);
  EXPECT_GT(plus.z, 0);
}

TEST_F(Motions, MotionsOnATransformDieWithItsObjectAndLinkedOnesWithTheirs) {
  auto& o = world.CreateObject("o");
  auto& owner = world.CreateObject("owner");
  MotionHandle move = Motion::Create(Vector3::Zero(), Vector3::One(), 1).BindToLocalScale(o.transform());
  float v = 0;
  MotionHandle linked = Motion::Create(0.0f, 1.0f, 1).LinkTo(owner).Bind([&](float x) { v = x; });
  Step(4);
  world.Destroy(o);
  world.Destroy(owner);
  // Five of 64 frames have run by now, so neither motion can have ended by reaching its duration.
  // The step after Destroy is the one by which both must have stopped.
  Step(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(linked.IsActive());
  float held = v;
  Step(4);
  EXPECT_EQ(v, held);
}

TEST_F(Motions, ScaledMotionsHoldAtTimeScaleZeroAndUnscaledOnesRun) {
  float scaled = 0, unscaled = 0;
  Motion::Create(0.0f, 1.0f, 0.25f).Bind([&](float x) { scaled = x; });
  Motion::Create(0.0f, 1.0f, 0.25f).WithUnscaledTime().Bind([&](float x) { unscaled = x; });
  // Set before the first step, so the scaled motion gains no time at all and stays at its start
  // value.
  world.time().setTimeScale(0);
  StepSeconds(0.25);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(Motions, AreNotFoundByKillTweensOf) {
  auto& o = world.CreateObject("o");
  MotionHandle m = Motion::Create(0.0f, 1.0f, 1).BindToLocalPositionX(o.transform());
  // The motion does drive this transform, yet a search by that target kills none, so its handle is
  // what stops it.
  EXPECT_EQ(tweens.KillTweensOf(&o.transform()), 0);
  EXPECT_TRUE(m.IsActive());
}

}  // namespace
