/*
 * Checks the life of a task: it runs inside the call up to its first wait, resumes from the
 * scheduler, hands its value or exception to whoever awaits it, and frees its frame. Small
 * coroutines that wait a given number of frames, return a number or throw are combined by the
 * tests into chains and WhenAll groups. An exception goes to the awaiter if there is one, and
 * otherwise to the log as one error. Frame counts and the journal pin down when each step happens,
 * and Tracked locals show that frames are freed.
 */
#include <stdexcept>

#include "async_fixture.h"

namespace {

using async_test::AsyncTest;
using async_test::Tracked;
using engine::Delay;
using engine::Frames;
using engine::NextFrame;
using engine::Task;

Task<> Steps(std::vector<std::string>& j, int& live) {
  Tracked t(live);
  j.push_back("before");
  co_await NextFrame();
  j.push_back("after");
}

Task<int> Answer() { co_return 42; }

Task<int> AnswerLater(int frames) {
  co_await Frames(frames);
  co_return frames * 10;
}

Task<> Throws(int frames, std::string what) {
  // With zero frames the coroutine throws before any wait, so the exception arises inside the call
  // that makes the task.
  if (frames > 0) co_await Frames(frames);
  throw std::runtime_error(what);
}

Task<> Parent(std::vector<std::string>& j) {
  j.push_back("parent starts");
  int v = co_await AnswerLater(2);
  j.push_back("child gave " + std::to_string(v));
}

TEST_F(AsyncTest, RunsUpToItsFirstWaitInsideTheCall) {
  int live = 0;
  Task<> t = Steps(journal, live);
  EXPECT_EQ(journal, std::vector<std::string>{"before"});
  EXPECT_FALSE(t.IsCompleted());
  EXPECT_EQ(live, 1);
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"before", "after"}));
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_FALSE(t.IsCanceled());
  // The local is gone as soon as the body ends, although t still holds the finished task.
  EXPECT_EQ(live, 0);
}

TEST_F(AsyncTest, TaskWithoutWaitsIsDoneWhenTheCallReturns) {
  Task<int> t = Answer();
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 42);
}

TEST_F(AsyncTest, DroppedTaskRunsOnAndFreesItself) {
  int live = 0;
  // Dropping the Task object does not cancel the work; it behaves like the Forget on the next
  // line.
  Steps(journal, live);  // dropped at once
  Steps(journal, live).Forget();
  EXPECT_EQ(live, 2);
  Step();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"before", "before", "after", "after"}));
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(AsyncTest, ParentGetsTheChildsValueWhenTheChildEnds) {
  Parent(journal).Forget();
  EXPECT_EQ(journal, std::vector<std::string>{"parent starts"});
  Step();
  EXPECT_EQ(journal.size(), 1u);
  Step();
  // AnswerLater(2) returns 2 * 10 after two frames, and the parent goes on in that same frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"parent starts", "child gave 20"}));
}

TEST_F(AsyncTest, AwaitingAFinishedTaskDoesNotSuspend) {
  auto run = [](std::vector<std::string>& j) -> Task<> {
    Task<int> done = Answer();
    int v = co_await done;
    j.push_back(std::to_string(v));
  };
  run(journal).Forget();
  // No Step has run: awaiting a finished task carries straight on inside the call.
  EXPECT_EQ(journal, std::vector<std::string>{"42"});
}

TEST_F(AsyncTest, TaskAwaitedLaterThanItStartedStillHandsOverItsValue) {
  auto run = [](std::vector<std::string>& j) -> Task<> {
    // The child starts counting its three frames here and not at the co_await below, so the value
    // arrives in frame 3 even though the await begins in frame 1.
    Task<int> slow = AnswerLater(3);
    co_await NextFrame();
    j.push_back("waiting");
    j.push_back(std::to_string(co_await std::move(slow)));
  };
  run(journal).Forget();
  Step(2);
  EXPECT_EQ(journal, std::vector<std::string>{"waiting"});
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"waiting", "30"}));
}

TEST_F(AsyncTest, WhenAllEndsWithTheLastTask) {
  int64_t start = frame();
  int64_t at = -1;
  auto wait = [](int frames) -> Task<> { co_await Frames(frames); };
  auto all = [](engine::World& w, int64_t& at, Task<> a, Task<> b, Task<> c) -> Task<> {
    co_await engine::WhenAll(std::move(a), std::move(b), std::move(c));
    at = w.time().frameCount();
  };
  // The three waits start while the arguments are evaluated, so they run side by side and the
  // longest one, three frames, sets the end.
  all(world(), at, wait(3), wait(1), wait(2)).Forget();
  Step(2);
  EXPECT_EQ(at, -1);
  Step();
  EXPECT_EQ(at, start + 3);
}

TEST_F(AsyncTest, WhenAllOfValuesKeepsTheTasksOrder) {
  std::vector<Task<int>> tasks;
  tasks.push_back(AnswerLater(3));
  tasks.push_back(AnswerLater(1));
  tasks.push_back(Answer());
  Task<std::vector<int>> all = engine::WhenAll(std::move(tasks));
  Step(2);
  EXPECT_FALSE(all.IsCompleted());
  Step();
  ASSERT_TRUE(all.IsCompleted());
  // The tasks finish in the order 42, 10, 30, but the results keep their places in the input
  // vector.
  EXPECT_EQ(all.Result(), (std::vector<int>{30, 10, 42}));
}

TEST_F(AsyncTest, WhenAllOfNothingIsDoneAtOnce) {
  // An empty group has nothing to wait for and must not hang its awaiter.
  EXPECT_TRUE(engine::WhenAll(std::vector<Task<>>{}).IsCompleted());
}

TEST_F(AsyncTest, ExceptionOfAForgottenTaskIsLoggedAndStaysInsideTheFrame) {
  Throws(0, "at once").Forget();
  Throws(2, "later").Forget();
  // The first task failed before Forget was called, so its error is logged already; the second
  // still has two frames to wait.
  EXPECT_EQ(Errors(), 1);
  EXPECT_NO_THROW(Step(3));
  EXPECT_EQ(Errors(), 2);
  EXPECT_TRUE(h.log().Contains("at once"));
  EXPECT_TRUE(h.log().Contains("later"));
}

TEST_F(AsyncTest, ExceptionGoesToTheAwaitingTaskInsteadOfTheLog) {
  auto run = [](std::vector<std::string>& j) -> Task<> {
    try {
      co_await Throws(1, "boom");
    } catch (const std::runtime_error& e) {
      j.push_back(std::string("caught ") + e.what());
    }
  };
  run(journal).Forget();
  EXPECT_NO_THROW(Step(2));
  EXPECT_EQ(journal, std::vector<std::string>{"caught boom"});
  // The catch in the awaiting task counts as handling the exception, so nothing is logged.
  EXPECT_EQ(Errors(), 0);
}

TEST_F(AsyncTest, UncaughtExceptionClimbsTheChainToTheLogOnce) {
  auto run = [](std::vector<std::string>& j) -> Task<> {
    co_await Throws(1, "deep");
    j.push_back("not reached");
  };
  run(journal).Forget();
  EXPECT_NO_THROW(Step(2));
  EXPECT_TRUE(journal.empty());
  // The exception passes through two tasks, but only the outermost, which nobody awaits, reports
  // it.
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(h.log().Contains("deep"));
}

TEST_F(AsyncTest, ChildThatThrowsAsItsParentIsCancelledIsFreedAndLoggedOnce) {
  engine::CancellationSource source;
  auto child = [](engine::CancellationSource& s) -> Task<> {
    co_await NextFrame();
    // Cancels the awaiting parent while this child is itself running. The exception that follows
    // has no awaiter left to take it, so it must go to the log once instead of being lost.
    s.Cancel();
    throw std::runtime_error("orphaned");
  };
  auto parent = [&child](engine::CancellationToken, engine::CancellationSource& s,
                         std::vector<std::string>& j) -> Task<> {
    co_await child(s);
    j.push_back("parent resumed");
  };
  parent(source.Token(), source, journal).Forget();
  EXPECT_NO_THROW(Step(3));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(h.log().Contains("orphaned"));
}

Task<int> NoValue() {
  co_await NextFrame();
  throw std::logic_error("no value");
}

TEST_F(AsyncTest, HeldFaultedTaskRethrowsFromResultOrIsLoggedWhenDropped) {
  Task<> t = Throws(1, "held");
  Step();
  ASSERT_TRUE(t.IsFaulted());
  Task<int> failing = NoValue();
  Step();
  // Result rethrows the stored exception and marks it as seen, which is why dropping this task on
  // the next line adds no error.
  EXPECT_THROW((void)failing.Result(), std::logic_error);
  failing = Task<int>();
  EXPECT_EQ(Errors(), 0);
  t = Task<>();  // never looked at: logged when dropped
  EXPECT_EQ(Errors(), 1);
}

TEST_F(AsyncTest, WhenAllWaitsForEveryTaskBeforeRethrowing) {
  int64_t start = frame();
  auto run = [](engine::World& w, int64_t& at, std::string& what) -> Task<> {
    auto slow = [](int f) -> Task<> { co_await Frames(f); };
    try {
      // The first task fails in frame 1, but the rethrow waits until slow(3) is done, so no
      // sibling is still running when the catch is entered.
      co_await engine::WhenAll(Throws(1, "first"), slow(3));
    } catch (const std::exception& e) {
      what = e.what();
    }
    at = w.time().frameCount();
  };
  int64_t at = -1;
  std::string what;
  run(world(), at, what).Forget();
  Step(3);
  EXPECT_EQ(at, start + 3);
  EXPECT_EQ(what, "first");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(AsyncTest, TasksResumeInTheOrderTheyBeganToWait) {
  auto run = [](std::vector<std::string>& j, std::string name) -> Task<> {
    co_await NextFrame();
    j.push_back(name);
  };
  // All four wait for the same frame, so the order of the journal comes only from the order in
  // which they began to wait.
  for (const char* n : {"a", "b", "c", "d"}) run(journal, n).Forget();
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(AsyncTest, ChildDroppedWhileAwaitedThroughAReferenceIsFreed) {
  int live = 0;
  auto holder = std::make_unique<Task<>>(Steps(journal, live));
  auto run = [](Task<>& child, std::vector<std::string>& j) -> Task<> {
    co_await child;
    j.push_back("parent after");
  };
  run(*holder, journal).Forget();
  // Destroys the only Task handle while the parent is suspended on that child. The child's frame
  // must last until it has finished and resumed the parent, and be freed after that.
  holder.reset();
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"before", "after", "parent after"}));
  EXPECT_EQ(live, 0);
}

TEST_F(AsyncTest, WorldTeardownFreesEveryWaitingFrame) {
  int live = 0;
  {
    engine::testing::Harness other;
    Steps(journal, live).Forget();
    auto run = [](std::vector<std::string>& j, int& l) -> Task<> {
      Tracked t(l);
      co_await Steps(j, l);
    };
    run(journal, live).Forget();
    // One frame from the forgotten Steps, plus run and the Steps it awaits.
    EXPECT_EQ(live, 3);
  }
  EXPECT_EQ(live, 0);
  // Teardown destroys the suspended frames without resuming them, so neither "after" is written.
  EXPECT_EQ(journal, (std::vector<std::string>{"before", "before"}));
}

}  // namespace
