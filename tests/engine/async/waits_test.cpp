/*
 * Checks in which frame each kind of wait ends: delays, frame counts, predicates and scene
 * operations. EndsAt awaits the wait it is given and stores the frame number, which the tests
 * compare with the frame of the call. The clock moves 1/64 s a frame, so expected frame counts are
 * exact. StartsInUpdate makes a wait in the middle of a frame, to show that the rest of that frame
 * does not count.
 */
#include <chrono>

#include "async_fixture.h"

namespace {

using async_test::AsyncTest;
using engine::DelayType;
using engine::FrameWait;
using engine::Task;

// Records the frame in which its wait ended.
Task<> EndsAt(engine::World& w, FrameWait wait, int64_t& at) {
  // An at that keeps its starting value of -1 tells a test that the wait has not ended.
  co_await std::move(wait);
  at = w.time().frameCount();
}

// Starts a wait from inside an update, so it is made in the middle of a frame.
struct StartsInUpdate : engine::Component {
  std::function<void()> start;
  void Update() override {
    // The callback is taken out before it is called, so it runs in one update only and later
    // updates find start empty.
    if (start) std::exchange(start, nullptr)();
  }
};

TEST_F(AsyncTest, DelayOfTwoAndAHalfSecondsEndsInFrame160AfterTheCall) {
  int64_t at = -1;
  int64_t start = frame();
  EndsAt(world(), engine::Delay(2.5), at).Forget();
  // 2.5 s at 64 frames a second is 160 frames, so one frame earlier the wait must still be
  // pending.
  Step(159);
  EXPECT_EQ(at, -1);
  Step();
  EXPECT_EQ(at, start + 160);
}

TEST_F(AsyncTest, TimeOfTheCallingFrameDoesNotCount) {
  int64_t at = -1, calledIn = -1;
  auto& c = world().CreateObject("o").AddComponent<StartsInUpdate>();
  c.start = [&] {
    calledIn = frame();
    EndsAt(world(), engine::Delay(2.5), at).Forget();
  };
  Step(200);
  ASSERT_NE(calledIn, -1);
  // Made during the update of frame calledIn, the delay gathers time from the next frame on and
  // again takes 160 frames.
  EXPECT_EQ(at, calledIn + 160);
}

struct DelayCase {
  double seconds;
  float timeScale;
  DelayType type;
  int frames;
};

class DelayFrames : public AsyncTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayFrames, EndsInTheFirstFrameThatGathersTheDelay) {
  const DelayCase& c = GetParam();
  world().time().setTimeScale(c.timeScale);
  int64_t at = -1;
  int64_t start = frame();
  EndsAt(world(), engine::Delay(c.seconds, c.type), at).Forget();
  // The five spare frames let a delay that ends late record its frame, so a failure shows by how
  // much it missed.
  Step(c.frames + 5);
  EXPECT_EQ(at, start + c.frames);
}

// At scale 2 each frame gathers 1/32 s, so one second takes 32 frames; at 0.5 it takes 128, unless
// the delay is unscaled. A delay just over 1/64 s needs a second frame, and 0.01 s fits into one.
// A zero delay still waits one frame, even when scaled time stands still.
INSTANTIATE_TEST_SUITE_P(Waits, DelayFrames,
                         ::testing::Values(DelayCase{1.0, 1, DelayType::Scaled, 64},
                                           DelayCase{1.0, 2, DelayType::Scaled, 32},
                                           DelayCase{1.0, 0.5f, DelayType::Scaled, 128},
                                           DelayCase{1.0, 0.5f, DelayType::Unscaled, 64},
                                           DelayCase{1.0 / 64 + 1e-6, 1, DelayType::Scaled, 2},
                                           DelayCase{0.01, 1, DelayType::Scaled, 1},
                                           DelayCase{0, 1, DelayType::Scaled, 1},
                                           DelayCase{0, 0, DelayType::Scaled, 1}));

TEST_F(AsyncTest, ScaledWaitsStandStillAtTimeScaleZeroWhileUnscaledGoOn) {
  int64_t scaled = -1, unscaled = -1, frames = -1;
  int64_t start = frame();
  EndsAt(world(), engine::Delay(1.0, DelayType::Scaled), scaled).Forget();
  EndsAt(world(), engine::Delay(1.0, DelayType::Unscaled), unscaled).Forget();
  EndsAt(world(), engine::Frames(100), frames).Forget();
  // The scale changes after the waits were made, so a scaled delay must read it each frame and not
  // fix its end at the call.
  world().time().setTimeScale(0);
  Step(500);
  EXPECT_EQ(unscaled, start + 64);
  EXPECT_EQ(frames, start + 100);
  EXPECT_EQ(scaled, -1);
  world().time().setTimeScale(1);
  int64_t resumed = frame();
  Step(64);
  // Nothing was gathered during the 500 frozen frames, so the full 64 frames are still due.
  EXPECT_EQ(scaled, resumed + 64);
}

TEST_F(AsyncTest, NextFrameAndFramesCountWholeFrames) {
  int64_t next = -1, yield = -1, three = -1, none = -1;
  int64_t start = frame();
  EndsAt(world(), engine::NextFrame(), next).Forget();
  EndsAt(world(), engine::Yield(), yield).Forget();
  EndsAt(world(), engine::Frames(3), three).Forget();
  EndsAt(world(), engine::Frames(0), none).Forget();
  // Frames(0) does not suspend at all, unlike a zero Delay: the frame is recorded inside the call.
  EXPECT_EQ(none, start);
  Step(5);
  EXPECT_EQ(next, start + 1);
  EXPECT_EQ(yield, start + 1);
  EXPECT_EQ(three, start + 3);
}

TEST_F(AsyncTest, LoopOfNextFramesStepsOncePerFrame) {
  std::vector<int64_t> frames;
  auto run = [](engine::World& w, std::vector<int64_t>& out) -> Task<> {
    for (int i = 0; i < 3; ++i) {
      co_await engine::NextFrame();
      out.push_back(w.time().frameCount());
    }
  };
  int64_t start = frame();
  run(world(), frames).Forget();
  Step(5);
  EXPECT_EQ(frames, (std::vector<int64_t>{start + 1, start + 2, start + 3}));
}

TEST_F(AsyncTest, WaitUntilChecksOnceAFrameFromTheNextFrame) {
  int checks = 0;
  bool flag = false;
  int64_t at = -1;
  EndsAt(world(), engine::WaitUntil([&] {
    ++checks;
    return flag;
  }), at).Forget();
  // Making the wait does not call the predicate; the first check belongs to the next frame.
  EXPECT_EQ(checks, 0);
  Step(3);
  EXPECT_EQ(checks, 3);
  flag = true;
  Step();
  EXPECT_EQ(at, frame());
  Step(3);
  // Three checks saw false and the fourth saw true. The frames after that add none, so a finished
  // wait lets go of its predicate.
  EXPECT_EQ(checks, 4);
}

TEST_F(AsyncTest, WaitUntilMadeInAnUpdateIsNotCheckedThatFrame) {
  int checks = 0;
  int64_t at = -1, calledIn = -1;
  auto& c = world().CreateObject("o").AddComponent<StartsInUpdate>();
  c.start = [&] {
    calledIn = frame();
    EndsAt(world(), engine::WaitUntil([&] {
      ++checks;
      return true;
    }), at).Forget();
  };
  Step();
  // The predicate would return true at once, so zero checks shows that a wait made in an update
  // skips that frame's check.
  EXPECT_EQ(checks, 0);
  Step();
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(at, calledIn + 1);
}

TEST_F(AsyncTest, WaitWhileEndsWhenThePredicateTurnsFalse) {
  int left = 3;
  int64_t at = -1;
  int64_t start = frame();
  // The checks see 2, 1 and 0, so the predicate turns false at the third one, three frames after
  // the call.
  EndsAt(world(), engine::WaitWhile([&] { return --left > 0; }), at).Forget();
  Step(5);
  EXPECT_EQ(at, start + 3);
}

TEST_F(AsyncTest, ThrowingPredicateFailsItsTaskNotTheFrame) {
  auto run = [](std::vector<std::string>& j) -> Task<> {
    try {
      co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("bad predicate"); });
    } catch (const std::runtime_error& e) {
      j.push_back(e.what());
    }
    // The first predicate throws in frame 1 and is caught above; this one throws in frame 2, ends
    // the task and gives the single logged error.
    co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("uncaught predicate"); });
  };
  run(journal).Forget();
  EXPECT_NO_THROW(Step(3));
  EXPECT_EQ(journal, std::vector<std::string>{"bad predicate"});
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(h.log().Contains("uncaught predicate"));
}

TEST_F(AsyncTest, DelayTakesDurations) {
  using namespace std::chrono_literals;
  int64_t at = -1;
  int64_t start = frame();
  EndsAt(world(), engine::Delay(500ms), at).Forget();
  Step(40);
  // Half a second is 32 frames of 1/64 s.
  EXPECT_EQ(at, start + 32);
}

TEST_F(AsyncTest, TasksResumeBetweenUpdatesAndLateUpdates) {
  struct Probe : engine::Component {
    std::vector<std::string>* j;
    void Update() override { j->push_back("update"); }
    void LateUpdate() override { j->push_back("late"); }
  };
  auto& p = world().CreateObject("o").AddComponent<Probe>();
  p.j = &journal;
  Step();
  auto run = [](std::vector<std::string>& j) -> Task<> {
    co_await engine::NextFrame();
    j.push_back("task");
  };
  run(journal).Forget();
  // Clears what the earlier frame's update and late update wrote, so the journal holds the order
  // of one frame alone.
  journal.clear();
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "task", "late"}));
}

TEST_F(AsyncTest, WaitUntilASceneOperationIsDone) {
  world().RegisterScene("Extra", [](engine::Scene& s) { s.CreateObject("x"); });
  auto op = world().LoadSceneAdditive("Extra", nullptr);
  int64_t at = -1;
  EndsAt(world(), engine::WaitUntil(op), at).Forget();
  // The scene finishes loading after this frame's check, so the wait sees the operation as done
  // only in the next frame.
  Step();  // loaded at the end of this frame
  EXPECT_EQ(at, -1);
  Step();
  EXPECT_EQ(at, frame());
}

}  // namespace
