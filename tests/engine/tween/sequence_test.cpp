/*
 * Checks how a sequence lays tweens, pauses and callbacks on one timeline and plays them as a
 * unit. The tests build the timeline through chained calls, step the world's clock by whole
 * frames, then read the values the setters wrote or the log the callbacks filled. Parts go in
 * before the first step, because a started sequence refuses more. Times are multiples of the 1/64
 * s frame, so the checks fall on exact points of the timeline.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Vector3;
using tweentest::TweenTest;
using tweentest::Value;

using Sequences = TweenTest;

// Append starts at the current end, Join starts with the tween appended before it, and Insert
// takes an absolute time. So a runs 0 to 0.5, b 0 to 0.25, c 0.5 to 1 and d 0.25 to 0.75, one
// second in total.
TEST_F(Sequences, AppendJoinAndInsertPlaceTweensOnOneTimeline) {
  Value a, b, c, d;
  Sequence s = tweens.NewSequence()
                   .Append(tweens.To(a.Get(), a.Set(), 1, 0.5f).SetEase(Ease::Linear))
                   .Join(tweens.To(b.Get(), b.Set(), 1, 0.25f).SetEase(Ease::Linear))
                   .Append(tweens.To(c.Get(), c.Set(), 1, 0.5f).SetEase(Ease::Linear))
                   .Insert(0.25f, tweens.To(d.Get(), d.Set(), 1, 0.5f).SetEase(Ease::Linear));
  EXPECT_EQ(s.Duration(), 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 1) << "the nested tweens belong to the sequence";
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_EQ(c.v, 0.0f);
  EXPECT_EQ(d.v, 0.0f);
  StepSeconds(0.5);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_FLOAT_EQ(c.v, 0.5f);
  EXPECT_EQ(d.v, 1.0f);
  StepSeconds(0.25);
  EXPECT_EQ(c.v, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

// A scale tween reads its start when its turn comes, not when the sequence is built. Otherwise the
// third would run from the zero scale and not from 1.1, whose half way to 1 is the 1.05 checked
// below.
TEST_F(Sequences, ALaterTweenOfTheSameValueStartsWhereTheEarlierEnded) {
  auto& o = world.CreateObject("card");
  o.transform().setLocalScale(Vector3::Zero());
  bool done = false;
  tweens.NewSequence()
      .Append(tweens.Scale(o.transform(), 1.02f, 0.25f).SetEase(Ease::OutCubic))
      .Append(tweens.Scale(o.transform(), Vector3(1.1f, 0.9f, 1), 0.125f))
      .Append(tweens.Scale(o.transform(), 1, 0.125f).SetEase(Ease::Linear))
      .OnComplete([&] { done = true; });
  StepSeconds(0.25);
  EXPECT_EQ(o.transform().localScale().x, 1.02f);
  StepSeconds(0.125);
  EXPECT_EQ(o.transform().localScale(), Vector3(1.1f, 0.9f, 1));
  StepSeconds(0.0625);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.05f);
  StepSeconds(0.0625);
  EXPECT_EQ(o.transform().localScale(), Vector3::One());
  EXPECT_TRUE(done);
}

// Time decides the order, not the order of the calls: the callback inserted at 0.125 s is added
// last yet logs second. At 0.25 s the tween's OnComplete precedes the callback appended behind it.
TEST_F(Sequences, CallbacksRunOnceAtTheirTimeInTimelineOrder) {
  std::string log;
  Value a;
  tweens.NewSequence()
      .AppendCallback([&] { log += "start "; })
      .Append(tweens.To(a.Get(), a.Set(), 1, 0.25f).OnComplete([&] { log += "tween "; }))
      .AppendCallback([&] { log += "after "; })
      .InsertCallback(0.125f, [&] { log += "middle "; })
      .OnComplete([&] { log += "done"; });
  Step(1);
  EXPECT_EQ(log, "start ");
  StepSeconds(0.125);
  EXPECT_EQ(log, "start middle ");
  StepSeconds(1);
  EXPECT_EQ(log, "start middle tween after done");
}

// A heartbeat: the opening pause comes again at the start of every cycle.
TEST_F(Sequences, APauseAtTheStartOfALoopingSequenceBelongsToEveryCycle) {
  auto& heart = world.CreateObject("heart");
  Sequence beat = tweens.NewSequence()
                      .AppendInterval(0.5f)
                      .Append(tweens.Scale(heart.transform(), 2, 0.25f).SetEase(Ease::Linear))
                      .Append(tweens.Scale(heart.transform(), 1, 0.25f).SetEase(Ease::Linear))
                      .AppendInterval(0.25f)
                      .SetLoops(-1);
  // The argument false leaves the loops out, so this is one cycle: 0.5 + 0.25 + 0.25 + 0.25.
  EXPECT_EQ(beat.Duration(false), 1.25f);
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    StepSeconds(0.25);
    EXPECT_EQ(heart.transform().localScale().x, 1.0f) << "still in the opening pause";
    StepSeconds(0.375);
    EXPECT_FLOAT_EQ(heart.transform().localScale().x, 1.5f);
    StepSeconds(0.125);
    EXPECT_EQ(heart.transform().localScale().x, 2.0f);
    StepSeconds(0.25);
    EXPECT_EQ(heart.transform().localScale().x, 1.0f);
    StepSeconds(0.25);  // closing pause
  }
  EXPECT_TRUE(beat.IsActive());

  // PrependInterval makes the same opening pause.
  Value a;
  // A cycle lasts 0.5 s, pause first. The checks fall at 0.375 s, at 0.625 s (in the second pause)
  // and at 0.875 s (half way through the second run).
  tweens.NewSequence().Append(tweens.To(a.Get(), a.Set(), 1, 0.25f).SetEase(Ease::Linear)).PrependInterval(0.25f)
      .SetLoops(2);
  StepSeconds(0.375);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  StepSeconds(0.25);
  EXPECT_EQ(a.v, 0.0f) << "rewound, waiting out the pause again";
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
}

TEST_F(Sequences, RestartLoopsRewindAndCallbacksRepeatEachCycle) {
  Value a;
  int calls = 0, completions = 0;
  tweens.NewSequence()
      .AppendCallback([&] { ++calls; })
      .Append(tweens.To(a.Get(), a.Set(), 1, 0.25f).SetEase(Ease::Linear))
      .SetLoops(3)
      .OnComplete([&] { ++completions; });
  StepSeconds(0.125);
  EXPECT_EQ(calls, 1);
  // 0.375 s in total is one 0.25 s cycle and half of the next, hence two calls and a value of 0.5.
  StepSeconds(0.25);
  EXPECT_EQ(calls, 2);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  StepSeconds(1);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(a.v, 1.0f);
}

// The way back mirrors the order of the parts too: b returns to 0 first while a waits at 1.
TEST_F(Sequences, YoyoPlaysTheTimelineBackwards) {
  Value a, b;
  tweens.NewSequence()
      .Append(tweens.To(a.Get(), a.Set(), 1, 0.25f).SetEase(Ease::Linear))
      .Append(tweens.To(b.Get(), b.Set(), 1, 0.25f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  StepSeconds(0.5);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_EQ(b.v, 1.0f);
  StepSeconds(0.125);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_FLOAT_EQ(b.v, 0.5f);
  StepSeconds(0.375);
  EXPECT_EQ(a.v, 0.0f);
  EXPECT_EQ(b.v, 0.0f);
}

// Three tweens have this transform as target, but the count is 1: the two nested ones are left to
// their sequence.
TEST_F(Sequences, KillTweensOfLeavesTweensNestedInSequencesAlone) {
  auto& button = world.CreateObject("button");
  Sequence breathing = tweens.NewSequence()
                           .Append(tweens.Scale(button.transform(), 1.08f, 1).SetEase(Ease::InOutSine))
                           .Append(tweens.Scale(button.transform(), 1, 1).SetEase(Ease::InOutSine))
                           .SetLoops(-1);
  Tween press = tweens.Scale(button.transform(), 0.9f, 0.125f);
  StepSeconds(0.0625);
  EXPECT_EQ(tweens.KillTweensOf(&button.transform()), 1);
  EXPECT_FALSE(press.IsActive());
  EXPECT_TRUE(breathing.IsActive());
  float before = button.transform().localScale().x;
  StepSeconds(0.25);
  EXPECT_NE(button.transform().localScale().x, before) << "the sequence still drives the scale";
}

// Kill(true) plays out the rest inside the call: the move jumps to 1, the callback runs, the scale
// that had not begun reaches 2, then OnComplete follows. No step lies between the call and the
// checks.
TEST_F(Sequences, KillWithCompletionRunsTheRestAndTheCompletion) {
  auto& o = world.CreateObject("o");
  std::string log;
  Sequence s = tweens.NewSequence()
                   .Append(tweens.LocalMoveX(o.transform(), 1, 0.5f))
                   .AppendCallback([&] { log += "cb "; })
                   .Append(tweens.Scale(o.transform(), 2, 0.5f))
                   .OnComplete([&] { log += "done"; });
  StepSeconds(0.125);
  s.Kill(true);
  EXPECT_EQ(o.transform().localPosition().x, 1.0f);
  EXPECT_EQ(o.transform().localScale().x, 2.0f);
  EXPECT_EQ(log, "cb done");
  EXPECT_FALSE(s.IsActive());

  // Without completion: everything stays where it is.
  Value a;
  bool done = false;
  Sequence t = tweens.NewSequence()
                   .Append(tweens.To(a.Get(), a.Set(), 1, 0.5f).SetEase(Ease::Linear))
                   .OnComplete([&] { done = true; });
  StepSeconds(0.25);
  t.Kill();
  StepSeconds(1);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_FALSE(done);
}

// An appended tween is run by its sequence, so Kill on its own handle is ignored.
TEST_F(Sequences, KillingANestedTweenAloneDoesNothing) {
  Value a;
  Tween inner = tweens.To(a.Get(), a.Set(), 1, 0.25f);
  Sequence s = tweens.NewSequence().Append(inner);
  inner.Kill();
  EXPECT_TRUE(inner.IsActive());
  StepSeconds(0.25);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_FALSE(inner.IsActive()) << "finished with its sequence";
}

// linked is tied to card by SetLink, though its tween moves a plain float. onTarget has no link
// and ends because the transform it scales is gone; looping forever, it could not have run out by
// itself.
TEST_F(Sequences, ALinkedSequenceDiesWithItsObjectAndOneWhoseTargetGoesEndsQuietly) {
  auto& card = world.CreateObject("card");
  auto& other = world.CreateObject("other");
  Value a;
  Sequence linked = tweens.NewSequence().Append(tweens.To(a.Get(), a.Set(), 1, 1)).SetLink(card);
  Sequence onTarget = tweens.NewSequence().Append(tweens.Scale(other.transform(), 2, 1)).SetLoops(-1);
  StepSeconds(0.25);
  world.Destroy(card);
  world.Destroy(other);
  Step(1);
  EXPECT_FALSE(linked.IsActive());
  EXPECT_FALSE(onTarget.IsActive());
  Step(1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Sequences, ACallbackMayKillItsOwnSequence) {
  Value a, b;
  // Declared ahead of the chain so that the callback can capture it by reference; the assignment
  // fills the handle before the first step.
  Sequence s;
  s = tweens.NewSequence()
          .Append(tweens.To(a.Get(), a.Set(), 1, 0.25f))
          .AppendCallback([&] { s.Kill(); })
          .Append(tweens.To(b.Get(), b.Set(), 1, 0.25f));
  StepSeconds(1);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_EQ(b.v, 0.0f);

  Value c, d;
  bool done = false;
  Sequence t;
  t = tweens.NewSequence()
          .Append(tweens.To(c.Get(), c.Set(), 1, 0.25f))
          .AppendCallback([&] { t.Kill(true); })
          .Append(tweens.To(d.Get(), d.Set(), 1, 0.25f))
          .OnComplete([&] { done = true; });
  StepSeconds(1);
  EXPECT_EQ(d.v, 1.0f);
  EXPECT_TRUE(done);
}

// SetUpdate(true) on the outer sequence carries the inner one along while the time scale is 0. The
// inner lasts 0.5 s, pause included, so at 0.375 s a is half way.
TEST_F(Sequences, NestedSequencesAndUnscaledTime) {
  Value a, b;
  Sequence inner = tweens.NewSequence().AppendInterval(0.25f).Append(
      tweens.To(a.Get(), a.Set(), 1, 0.25f).SetEase(Ease::Linear));
  Sequence outer =
      tweens.NewSequence().Append(inner).Append(tweens.To(b.Get(), b.Set(), 1, 0.25f)).SetUpdate(true);
  world.time().setTimeScale(0);
  StepSeconds(0.375);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  StepSeconds(0.375);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_FALSE(outer.IsActive());
}

// The single step starts the sequence. The tween offered afterwards is not lost but runs as a
// loose one, and the length stays 0.25 s.
TEST_F(Sequences, TakeNoPartsOnceStarted) {
  Value a, b;
  Sequence s = tweens.NewSequence().Append(tweens.To(a.Get(), a.Set(), 1, 0.25f));
  Step(1);
  Tween late = tweens.To(b.Get(), b.Set(), 1, 0.25f);
  s.Append(late);
  EXPECT_EQ(s.Duration(), 0.25f);
  StepSeconds(0.25);
  EXPECT_EQ(b.v, 1.0f) << "refused, so it ran on its own";
}

}  // namespace
