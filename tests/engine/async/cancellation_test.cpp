/*
 * Checks that cancelling a source ends the coroutines bound to its token, without logging
 * anything. The first tests use sources and tokens alone; the rest start tasks on the harness
 * world, cancel, and step frames so that the scheduler can end what was waiting. Two records tell
 * the outcome: the journal shows which lines of a coroutine ran, and a counter of live Tracked
 * locals shows when coroutine frames were destroyed. Cancel comes before the Step in each of these
 * tests, since the assertions look at the state after the next frame.
 */
#include "async_fixture.h"

namespace {

using async_test::AsyncTest;
using async_test::Tracked;
using engine::CancellationSource;
using engine::CancellationToken;
using engine::Task;

TEST(Cancellation, SourceAndTokens) {
  EXPECT_FALSE(CancellationToken().IsCancellationRequested());
  EXPECT_FALSE(CancellationToken().CanBeCanceled());
  CancellationSource s;
  CancellationToken t = s.Token();
  CancellationToken copy = t;
  EXPECT_FALSE(copy.IsCancellationRequested());
  s.Cancel();
  // A repeated Cancel is allowed and leaves the source and its tokens cancelled.
  s.Cancel();
  EXPECT_TRUE(s.IsCancellationRequested());
  EXPECT_TRUE(t.IsCancellationRequested());
  EXPECT_TRUE(copy.IsCancellationRequested());
}

TEST(Cancellation, DisposeDestroyAndReplaceCancelTheOldTokens) {
  CancellationSource a;
  CancellationToken ta = a.Token();
  a.Dispose();
  EXPECT_TRUE(ta.IsCancellationRequested());
  // A token taken after Dispose is already cancelled, so work started late with it cannot outlive
  // the source.
  EXPECT_TRUE(a.Token().IsCancellationRequested());

  CancellationToken tb;
  {
    CancellationSource b;
    tb = b.Token();
  }
  EXPECT_TRUE(tb.IsCancellationRequested());

  CancellationSource c;
  CancellationToken old = c.Token();
  // Assigning over a source cancels the tokens it handed out before, while c takes on the fresh,
  // uncancelled state.
  c = CancellationSource{};
  EXPECT_TRUE(old.IsCancellationRequested());
  EXPECT_FALSE(c.IsCancellationRequested());
  EXPECT_FALSE(c.Token().IsCancellationRequested());

  // Moving a source out is not a cancellation: the state travels to the new owner and its tokens
  // stay live.
  CancellationSource moved = std::move(c);
  EXPECT_FALSE(moved.Token().IsCancellationRequested());
}

TEST(Cancellation, LinkedTokenFollowsEitherSide) {
  for (int which = 0; which < 2; ++which) {
    CancellationSource a, b;
    CancellationToken linked = CancellationToken::Linked(a.Token(), b.Token());
    EXPECT_FALSE(linked.IsCancellationRequested());
    (which == 0 ? a : b).Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Linking works one way: cancelling one side reaches the linked token but not the other
    // source.
    EXPECT_FALSE((which == 0 ? b : a).IsCancellationRequested());
  }
  CancellationSource a;
  // An empty token adds nothing to a link, so the result equals the remaining token; linking two
  // empty ones gives a token that can't be cancelled.
  EXPECT_EQ(CancellationToken::Linked(a.Token(), {}), a.Token());
  EXPECT_FALSE(CancellationToken::Linked({}, {}).CanBeCanceled());
}

Task<> Guarded(CancellationToken token, std::vector<std::string>& j, int& live) {
  Tracked t(live);
  j.push_back("1");
  co_await engine::Delay(1.0, token);
  j.push_back("2");
  co_await engine::NextFrame();
  j.push_back("3");
}

TEST_F(AsyncTest, CancelledWaitEndsItsTaskSilently) {
  CancellationSource s;
  int live = 0;
  Task<> t = Guarded(s.Token(), journal, live);
  // Ten frames of 1/64 s make about 0.16 s, so the one-second delay is still pending when the
  // cancel comes.
  Step(10);
  s.Cancel();
  Step();
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(journal, std::vector<std::string>{"1"});
  // A hundred more frames would have carried the delay past its end, which shows the task was
  // ended and not just held up.
  Step(100);
  EXPECT_EQ(journal, std::vector<std::string>{"1"});
  EXPECT_EQ(h.log().Entries().size(), 0u);
  EXPECT_EQ(Pending(), 0u);
  // Replacing the handle releases the held task, and with it the coroutine frame that contains the
  // Tracked local.
  t = Task<>();
  EXPECT_EQ(live, 0);
}

TEST_F(AsyncTest, ForgottenCancelledTaskFreesItsFrameAtOnce) {
  CancellationSource s;
  int live = 0;
  Guarded(s.Token(), journal, live).Forget();
  s.Cancel();
  Step();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(journal, std::vector<std::string>{"1"});
}

// The token reaches the task as an argument only: the task is tied to it.
Task<> TiedByArgument(CancellationToken, std::vector<std::string>& j) {
  co_await engine::Frames(5);
  j.push_back("ran");
}

TEST_F(AsyncTest, TokenArgumentTiesTheTask) {
  CancellationSource s;
  TiedByArgument(s.Token(), journal).Forget();
  Step(2);
  s.Cancel();
  Step(10);
  EXPECT_TRUE(journal.empty());
}

Task<int> Child(CancellationToken token, std::vector<std::string>& j, int& live) {
  Tracked t(live);
  co_await engine::Delay(10.0, token);
  j.push_back("child after");
  co_return 1;
}

Task<> Awaiting(CancellationToken token, std::vector<std::string>& j, int& live) {
  Tracked t(live);
  j.push_back("parent before");
  co_await Child(token, j, live);
  j.push_back("parent after");
}

TEST_F(AsyncTest, CancellationEndsEveryTaskUpTheChain) {
  CancellationSource s;
  int live = 0;
  auto root = [](CancellationToken token, std::vector<std::string>& j, int& live) -> Task<> {
    Tracked t(live);
    co_await Awaiting(token, j, live);
    j.push_back("root after");
  };
  Task<> held = root(s.Token(), journal, live);
  Awaiting(s.Token(), journal, live).Forget();
  // Three frames belong to the held chain (root, Awaiting, Child) and two to the forgotten one
  // (Awaiting, Child), all started inside the calls.
  EXPECT_EQ(live, 5);
  Step(3);
  s.Cancel();
  Step();
  EXPECT_TRUE(held.IsCanceled());
  EXPECT_EQ(live, 3);  // the held chain keeps its frames until its Task goes
  held = Task<>();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"parent before", "parent before"}));
  EXPECT_EQ(h.log().Entries().size(), 0u);
}

TEST_F(AsyncTest, AwaitingACancelledTaskEndsTheAwaiterToo) {
  CancellationSource s;
  int live = 0;
  Task<int> child = Child(s.Token(), journal, live);
  s.Cancel();
  Step();
  ASSERT_TRUE(child.IsCanceled());
  auto run = [](Task<int>& c, std::vector<std::string>& j) -> Task<> {
    j.push_back("before");
    co_await c;
    j.push_back("after");
  };
  // The child is already cancelled, so the awaiter ends within this call and needs no Step.
  Task<> t = run(child, journal);
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_EQ(journal, std::vector<std::string>{"before"});
}

TEST_F(AsyncTest, ParentTokenReachesTheTasksItMakesAndAwaits) {
  CancellationSource s;
  auto child = [](std::vector<std::string>& j, int frames) -> Task<> {
    co_await engine::Frames(frames);
    j.push_back("child " + std::to_string(frames));
  };
  auto parent = [&child](CancellationToken, std::vector<std::string>& j) -> Task<> {
    co_await child(j, 3);
    co_await engine::WhenAll(child(j, 1), child(j, 4));
    j.push_back("parent");
  };
  parent(s.Token(), journal).Forget();
  Step(4);
  // The first child ends in frame 3, and only then does WhenAll start its two. The one-frame child
  // ends in frame 4; the other would end in frame 7, but the cancel comes first.
  EXPECT_EQ(journal, (std::vector<std::string>{"child 3", "child 1"}));
  s.Cancel();
  Step(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"child 3", "child 1"}));
}

TEST_F(AsyncTest, TiedToAddsAnOwnerAfterTheStart) {
  CancellationSource s;
  auto run = [](std::vector<std::string>& j) -> Task<> {
    co_await engine::Frames(3);
    j.push_back("ran");
  };
  // The task is already waiting when the token is attached; the tie still covers the wait in
  // progress.
  run(journal).TiedTo(s.Token()).Forget();
  s.Cancel();
  Step(5);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
