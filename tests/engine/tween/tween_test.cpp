/*
 * Checks single tweens: when they move and end, how easing, delay, loops and pauses shape the
 * value, and what kills, links and callbacks do to them. The tests start tweens through the shared
 * manager, keep a handle where they need to steer or query one, and step the world's clock before
 * reading the target. Some change tweens from inside a callback, while the manager is in its
 * update, so the order of creation matters there.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Vector3;
using tweentest::TweenTest;
using tweentest::Value;

using Tweens = TweenTest;

// b lasts 6.4 frames, so it ends on the seventh. EXPECT_EQ holds for the ends because the last
// write is the end value itself, not a blend.
TEST_F(Tweens, MoveOnTheFramesClockAndWriteTheExactEndOnTheLastFrame) {
  Value a, b;
  Tween linear = tweens.To(a.Get(), a.Set(), 1, 1).SetEase(Ease::Linear);
  // 0.1 s is no whole number of frames and 0.3 has no exact float blend: the end must still land.
  tweens.To(b.Get(), b.Set(), 0.3f, 0.1f).SetEase(Ease::InOutSine);
  Step(1);
  EXPECT_FLOAT_EQ(a.v, 1 / 64.0f) << "a tween made before the tween phase moves the same frame";
  Step(31);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_EQ(b.v, 0.3f);
  Step(32);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_FALSE(linear.IsActive()) << "finished";
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// OutBack overshoots before it settles, and neither duration is a whole number of frames (19.2 and
// 12.8), yet the last write must be exactly the given end.
TEST_F(Tweens, TransformEndsAreExact) {
  auto& o = world.CreateObject("o");
  Vector3 end(0.1f, 0.2f, 0.3f);
  tweens.LocalMove(o.transform(), end, 0.3f).SetEase(Ease::OutBack);
  tweens.Scale(o.transform(), 0.7f, 0.2f);
  StepSeconds(0.5);
  EXPECT_EQ(o.transform().localPosition().x, 0.1f);
  EXPECT_EQ(o.transform().localPosition().y, 0.2f);
  EXPECT_EQ(o.transform().localPosition().z, 0.3f);
  EXPECT_EQ(o.transform().localScale().x, 0.7f);
}

// The ease is fixed when the tween is made: quad keeps OutQuad although the default changes before
// its first step. Half way that gives 1 - 0.5 * 0.5 = 0.75, against 0.5 for linear.
TEST_F(Tweens, UseTheSettableDefaultEaseWhenNoneIsNamed) {
  EXPECT_EQ(tweens.defaultEase(), Ease::OutQuad);
  Value quad, linear;
  tweens.To(quad.Get(), quad.Set(), 1, 1);
  tweens.setDefaultEase(Ease::Linear);
  tweens.To(linear.Get(), linear.Set(), 1, 1);
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(quad.v, 0.75f);
  EXPECT_FLOAT_EQ(linear.v, 0.5f);
}

TEST_F(Tweens, TakeTheirStartAfterTheDelayUnlessGivenAFromValue) {
  Value a, b;
  b.v = 5;
  tweens.To(a.Get(), a.Set(), 10, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
  tweens.To(b.Get(), b.Set(), 10, 0.5f).From(2.0f).SetDelay(0.25f).SetEase(Ease::Linear);
  EXPECT_EQ(b.v, 2.0f) << "From shows its value at once";
  Step(1);
  a.v = 4;  // changed during the delay
  // With the one step above this makes the 16 frames of the delay, so a has not moved yet. Its
  // start is taken as 4, and half way to 10 is 7; b goes from 2 to 10 and reads 6.
  StepSeconds(0.25 - 1 / 64.0);
  EXPECT_EQ(a.v, 4.0f);
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(a.v, 7.0f) << "half way from the value it had when the delay ended";
  EXPECT_FLOAT_EQ(b.v, 6.0f);
}

TEST_F(Tweens, RelativeEndsAddToTheStart) {
  Value a;
  a.v = 3;
  tweens.To(a.Get(), a.Set(), 2, 0.25f).SetRelative();
  StepSeconds(0.25);
  EXPECT_EQ(a.v, 5.0f);
}

TEST_F(Tweens, LoopForeverBackAndForthWithYoyo) {
  Value a;
  bool completed = false;
  Tween t = tweens.To(a.Get(), a.Set(), 1, 0.5f)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .OnComplete([&] { completed = true; });
  // A quarter second is half of one pass, so the list walks up, down and up again.
  const float expected[] = {0.5f, 1, 0.5f, 0, 0.5f, 1};
  for (float e : expected) {
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(a.v, e);
  }
  StepSeconds(60);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_FALSE(completed);
  // Endless loops have no total length, which Duration reports as -1.
  EXPECT_EQ(t.Duration(), -1.0f);
}

TEST_F(Tweens, FiniteLoopsRestartOrAddUp) {
  Value restart, incremental;
  int completions = 0;
  tweens.To(restart.Get(), restart.Set(), 1, 0.25f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] {
    ++completions;
  });
  tweens.To(incremental.Get(), incremental.Set(), 1, 0.25f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  // One and a half cycles: restart is half way up again from 0, while incremental has kept the 1
  // it gained and adds 0.5. After three cycles they rest at 1 and 3.
  StepSeconds(0.375);
  EXPECT_FLOAT_EQ(restart.v, 0.5f);
  EXPECT_FLOAT_EQ(incremental.v, 1.5f);
  StepSeconds(1);
  EXPECT_EQ(restart.v, 1.0f);
  EXPECT_EQ(incremental.v, 3.0f);
  EXPECT_EQ(completions, 1);
}

// Both kinds of Kill act inside the call. Kill() leaves the 0.25 reached and skips OnComplete;
// Kill(true) writes the end and runs it once.
TEST_F(Tweens, KillStopsWhereItIsAndKillWithCompletionJumpsToTheEnd) {
  Value a, b;
  int aDone = 0, bDone = 0;
  Tween ta = tweens.To(a.Get(), a.Set(), 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
  Tween tb = tweens.To(b.Get(), b.Set(), 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
  StepSeconds(0.25);
  ta.Kill();
  tb.Kill(true);
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  StepSeconds(1);
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  EXPECT_EQ(bDone, 1);
  tb.Kill(true);  // finished: nothing happens
  EXPECT_EQ(bDone, 1);
}

// After 3 frames of a 5 s delay the tween has not begun, so the end must be written without it
// having run.
TEST_F(Tweens, KillWithCompletionBeforeItStartsStillReachesTheEnd) {
  Value a;
  a.v = 2;
  bool done = false;
  Tween t = tweens.To(a.Get(), a.Set(), 7, 1).SetDelay(5).OnComplete([&] { done = true; });
  Step(3);
  t.Kill(true);
  EXPECT_EQ(a.v, 7.0f);
  EXPECT_TRUE(done);
}

// Setters on an empty handle still return a handle, so whole chains pass through without effect.
// On a finished tween From(5) must not write: the value stays 1, whereas a live tween would show 5
// at once.
TEST_F(Tweens, NullAndFinishedHandlesAreSafe) {
  Tween null;
  null.SetEase(Ease::Linear).SetLoops(2).OnComplete([] {}).Kill(true);
  null.Pause();
  EXPECT_FALSE(null.IsActive());
  EXPECT_FALSE(null.IsPlaying());
  EXPECT_EQ(null.Duration(), 0.0f);

  Value a;
  Tween t = tweens.To(a.Get(), a.Set(), 1, 0.25f);
  StepSeconds(0.5);
  t.SetDelay(1).From(5.0f).Kill(true);
  t.Play();
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_FALSE(t);
}

TEST_F(Tweens, PauseHoldsTimeAndPlayGoesOn) {
  Value a;
  Tween t = tweens.To(a.Get(), a.Set(), 1, 1).SetEase(Ease::Linear);
  StepSeconds(0.25);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  StepSeconds(1);
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  t.Play();
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
}

// Once the scale is back at 1, the scaled tween begins its first quarter second while the unscaled
// one completes its 0.5 s.
TEST_F(Tweens, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  Value scaled, unscaled;
  bool called = false;
  tweens.To(scaled.Get(), scaled.Set(), 1, 0.5f).SetEase(Ease::Linear);
  tweens.To(unscaled.Get(), unscaled.Set(), 1, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
  tweens.DelayedCall(0.25f, [&] { called = true; }, true);
  world.time().setTimeScale(0);
  StepSeconds(0.25);
  EXPECT_EQ(scaled.v, 0.0f);
  EXPECT_FLOAT_EQ(unscaled.v, 0.5f);
  EXPECT_TRUE(called);
  world.time().setTimeScale(1);
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(scaled.v, 0.5f);
  EXPECT_EQ(unscaled.v, 1.0f);
}

TEST_F(Tweens, DelayedCallRunsOnceAfterItsDelay) {
  int calls = 0;
  tweens.DelayedCall(0.25f, [&] { ++calls; });
  StepSeconds(0.25 - 1 / 64.0);
  EXPECT_EQ(calls, 0);
  Step(1);
  EXPECT_EQ(calls, 1);
  StepSeconds(1);
  EXPECT_EQ(calls, 1);
}

// The tween moves a plain float, so the link alone ties it to owner. Its death leaves the value in
// place and skips OnComplete.
TEST_F(Tweens, ALinkedTweenDiesWithItsObject) {
  auto& owner = world.CreateObject("owner");
  Value a;
  bool done = false;
  Tween t = tweens.To(a.Get(), a.Set(), 1, 1).SetEase(Ease::Linear).SetLink(owner).OnComplete([&] { done = true; });
  StepSeconds(0.25);
  owner.SetActive(false);
  StepSeconds(0.25);
  EXPECT_TRUE(t.IsActive()) << "deactivated is not destroyed";
  world.Destroy(owner);
  Step(1);
  EXPECT_FALSE(t.IsActive());
  float held = a.v;
  StepSeconds(1);
  EXPECT_EQ(a.v, held);
  EXPECT_FALSE(done);
}

TEST_F(Tweens, ATransformTweenEndsQuietlyWhenItsObjectIsDestroyed) {
  auto& o = world.CreateObject("o");
  Tween t = tweens.LocalMoveY(o.transform(), 5, 1);
  Step(4);
  world.Destroy(o);
  Step(2);  // must not write to the gone transform (the sanitizer run checks)
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

// Ids may be numbers or strings. The return value counts the tweens killed, and true as second
// argument makes them jump to their end.
TEST_F(Tweens, KillById) {
  Value a, b, c;
  Tween ta = tweens.To(a.Get(), a.Set(), 1, 1).SetId(7);
  Tween tb = tweens.To(b.Get(), b.Set(), 1, 1).SetId("fade");
  Tween tc = tweens.To(c.Get(), c.Set(), 1, 1).SetId(8);
  EXPECT_EQ(tweens.KillById(7), 1);
  EXPECT_EQ(tweens.KillById("fade", true), 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_TRUE(tc.IsActive());
}

TEST_F(Tweens, CallbacksMayStartKillAndCompleteTweensDuringTheUpdate) {
  // A pop-in: the second stage starts from where the first ended, the next frame.
  auto& o = world.CreateObject("popup");
  o.transform().setLocalScale(Vector3::Zero());
  Tween second;
  tweens.Scale(o.transform(), 1.1f, 0.125f).OnComplete([&] { second = tweens.Scale(o.transform(), 1, 0.125f); });
  StepSeconds(0.125);
  EXPECT_EQ(o.transform().localScale().x, 1.1f);
  EXPECT_TRUE(second.IsActive());
  // Made after this frame's step, it takes its first step the next frame.
  StepSeconds(0.0625);
  EXPECT_LT(o.transform().localScale().x, 1.1f);
  EXPECT_GT(o.transform().localScale().x, 1.0f);
  StepSeconds(0.0625);
  EXPECT_EQ(o.transform().localScale().x, 1.0f);

  // Killing itself from its own update, with and without completion.
  Value a, b;
  int bDone = 0;
  // Captured by reference, because the handles are filled after the lambdas are made. At 1/64 a
  // frame, 0.25 is reached on the 16th. tb completes itself from its own OnUpdate, and a bDone of
  // 1 shows that this does not complete it twice.
  Tween ta, tb;
  ta = tweens.To(a.Get(), a.Set(), 1, 1).SetEase(Ease::Linear).OnUpdate([&] {
    if (a.v >= 0.25f) ta.Kill();
  });
  tb = tweens.To(b.Get(), b.Set(), 1, 1)
           .SetEase(Ease::Linear)
           .OnUpdate([&] {
             if (b.v >= 0.25f) tb.Kill(true);
           })
           .OnComplete([&] { ++bDone; });
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);

  // Killing others of the same frame, before and after it in the update order.
  Value c, d, e;
  // OnStart runs in the first step, after the turn of tc and before that of td. So td is completed
  // before its first move, and KillAll also removes the tween whose callback is running.
  Tween tc = tweens.To(c.Get(), c.Set(), 1, 1);
  Tween td;
  tweens.To(d.Get(), d.Set(), 1, 1).OnStart([&] {
    tc.Kill();
    td.Kill(true);
    tweens.KillAll();
  });
  td = tweens.To(e.Get(), e.Set(), 1, 1);
  Step(1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
  EXPECT_EQ(e.v, 1.0f);
}

// The load is asked for in the middle of the tween update, and by the end of that frame B is
// active. The two one-second tweens are unfinished then: one goes with its transform, the other,
// which has just a setter, through its link.
TEST_F(Tweens, ACallbackMayAskForASceneLoad) {
  world.RegisterScene("A", [](engine::Scene&) {});
  world.RegisterScene("B", [](engine::Scene&) {});
  world.LoadSceneNow("A");
  auto& o = world.CreateObject("in A");
  tweens.LocalMoveX(o.transform(), 1, 0.25f).OnComplete([&] { world.LoadScene("B"); });
  tweens.LocalMoveY(o.transform(), 1, 1);
  tweens.To([](float) {}, 0, 1, 1).SetLink(o);
  StepSeconds(0.25);
  EXPECT_EQ(world.activeScene()->name(), "B");
  Step(2);
  EXPECT_EQ(tweens.ActiveCount(), 0) << "tweens of the old scene's objects went with them";
}

TEST_F(Tweens, KillTweensOfTargetsOnlyItsOwnTweens) {
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  tweens.Scale(a.transform(), 2, 1);
  tweens.LocalMoveX(a.transform(), 2, 1);
  Tween other = tweens.Scale(b.transform(), 2, 1);
  EXPECT_TRUE(tweens.IsTweening(&a.transform()));
  EXPECT_EQ(tweens.KillTweensOf(&a.transform()), 2);
  EXPECT_FALSE(tweens.IsTweening(&a.transform()));
  EXPECT_TRUE(other.IsActive());
}

TEST_F(Tweens, GenericVectorAndColorTweens) {
  engine::Vector2 anchored;
  engine::Color tint = engine::Color::White();
  tweens.To([&] { return anchored; }, [&](engine::Vector2 v) { anchored = v; }, engine::Vector2(0, 10), 0.25f);
  tweens.To([&] { return tint; }, [&](engine::Color c) { tint = c; }, engine::Color::Clear(), 0.25f)
      .SetEase(Ease::Linear);
  StepSeconds(0.125);
  EXPECT_FLOAT_EQ(tint.a, 0.5f);
  StepSeconds(0.125);
  EXPECT_EQ(anchored.y, 10.0f);
  EXPECT_EQ(tint, engine::Color::Clear());
  // A punch ends where it started, here at the 10 left by the tween before, not at 10 + 18.
  tweens.Punch([&] { return anchored; }, [&](engine::Vector2 v) { anchored = v; }, engine::Vector2(0, 18), 0.25f);
  StepSeconds(0.25);
  EXPECT_EQ(anchored.y, 10.0f);
}

}  // namespace
