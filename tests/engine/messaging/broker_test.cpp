/*
 * Checks the delivery rules of a message broker and the ownership rules of its subscriptions.
 * Handlers append short strings to a list, and the tests compare that list after publishing, so
 * order, omissions and repeats show up. A Subscription ends its handler when it is disposed,
 * destroyed or assigned over, so a test must keep the returned object for as long as it wants
 * deliveries. Several tests unsubscribe, subscribe, publish or destroy the broker from inside a
 * running handler.
 */
#include "engine/messaging/broker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Ping {
  int value = 0;
};

// Records which handler saw which message, in call order.
struct Calls {
  std::vector<std::string> seen;
  // The handler keeps a copy of the name but only a pointer to this object, so the Calls must
  // outlive the subscription and stay in place. Name "b" and value 1 give "b1".
  auto Recorder(std::string name) {
    return [this, name](const Ping& p) { seen.push_back(name + std::to_string(p.value)); };
  }
};

TEST(Broker, DeliversToSubscribersInSubscriptionOrder) {
  Broker<Ping> broker;
  Calls calls;
  auto b = broker.Subscribe(calls.Recorder("b"));
  auto a = broker.Subscribe(calls.Recorder("a"));
  auto c = broker.Subscribe(calls.Recorder("c"));
  broker.Publish({1});
  broker.Publish({2});
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"b1", "a1", "c1", "b2", "a2", "c2"}));
  EXPECT_EQ(broker.subscriberCount(), 3u);
}

TEST(Broker, PublishWithoutSubscribersDoesNothing) {
  Broker<Ping> broker;
  broker.Publish({1});
  EXPECT_EQ(broker.subscriberCount(), 0u);
}

TEST(Broker, DisposedOrDestroyedSubscriptionStopsDelivery) {
  Broker<Ping> broker;
  Calls calls;
  auto kept = broker.Subscribe(calls.Recorder("kept"));
  auto dropped = broker.Subscribe(calls.Recorder("dropped"));
  { auto scoped = broker.Subscribe(calls.Recorder("scoped")); }
  dropped.Dispose();
  dropped.Dispose();  // twice is harmless
  broker.Publish({1});
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"kept1"}));
  EXPECT_FALSE(dropped.active());
  EXPECT_TRUE(kept.active());
}

// Who unsubscribes whom during one delivery, and what the rest of that delivery and the next one see.
TEST(Broker, UnsubscribeDuringDelivery) {
  struct Case {
    const char* what;
    int remover;  // index of the handler that disposes
    int removed;  // index it disposes
    // What the first and the second publish should reach. In the second case h0 ends h2 before its
    // turn, so both publishes see just h0 and h1.
    std::vector<std::string> first, second;
  };
  const std::vector<Case> cases = {
      {"itself", 1, 1, {"h0", "h1", "h2"}, {"h0", "h2"}},
      {"one not yet reached", 0, 2, {"h0", "h1"}, {"h0", "h1"}},
      {"one already called", 2, 0, {"h0", "h1", "h2"}, {"h1", "h2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Broker<Ping> broker;
    std::vector<std::string> seen;
    // Sized up front with empty subscriptions, since the handlers reach into it by index while a
    // message is being delivered.
    std::vector<Subscription> subs(3);
    for (int i = 0; i < 3; ++i)
      subs[i] = broker.Subscribe([&, i](const Ping&) {
        seen.push_back("h" + std::to_string(i));
        if (i == c.remover) subs[c.removed].Dispose();
      });
    broker.Publish({});
    EXPECT_EQ(seen, c.first);
    seen.clear();
    // In the last two cases the remover runs again here and disposes a subscription that has
    // already ended, which must change nothing.
    broker.Publish({});
    EXPECT_EQ(seen, c.second);
    EXPECT_EQ(broker.subscriberCount(), 2u);
  }
}

TEST(Broker, HandlerSubscribedDuringDeliveryWaitsForTheNextMessage) {
  Broker<Ping> broker;
  Calls calls;
  std::vector<Subscription> added;
  auto first = broker.Subscribe([&](const Ping& p) {
    calls.seen.push_back("first" + std::to_string(p.value));
    // Enough subscriptions to make the slot storage grow while this handler runs.
    for (int i = 0; i < 16; ++i) added.push_back(broker.Subscribe(calls.Recorder("late")));
  });
  broker.Publish({1});
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"first1"}));
  // Ended before the second message, or it would add another 16 handlers and "first2" would head
  // the list.
  first.Dispose();
  calls.seen.clear();
  broker.Publish({2});
  EXPECT_EQ(calls.seen.size(), 16u);
  EXPECT_EQ(calls.seen.front(), "late2");
}

TEST(Broker, HandlerMayPublishAgain) {
  Broker<Ping> broker;
  Calls calls;
  auto a = broker.Subscribe([&](const Ping& p) {
    calls.seen.push_back("a" + std::to_string(p.value));
    if (p.value < 2) broker.Publish({p.value + 1});
  });
  auto b = broker.Subscribe(calls.Recorder("b"));
  broker.Publish({0});
  // Each nested delivery finishes before the outer one goes on.
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"a0", "a1", "a2", "b2", "b1", "b0"}));
}

TEST(Broker, UnsubscribedInNestedDeliveryIsSkippedByTheOuterOne) {
  Broker<Ping> broker;
  Calls calls;
  // Declared before the handler that captures it but filled after, so that it comes last in
  // delivery order. The nested delivery of 1 disposes it, so the outer delivery of 0 must pass it
  // over and no "c" entry appears.
  Subscription last;
  auto a = broker.Subscribe([&](const Ping& p) {
    calls.seen.push_back("a" + std::to_string(p.value));
    if (p.value == 0) broker.Publish({1});
  });
  auto b = broker.Subscribe([&](const Ping& p) {
    calls.seen.push_back("b" + std::to_string(p.value));
    if (p.value == 1) last.Dispose();
  });
  last = broker.Subscribe(calls.Recorder("c"));
  broker.Publish({0});
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
  EXPECT_EQ(broker.subscriberCount(), 2u);
}

TEST(Broker, SubscriptionOutlivesItsBroker) {
  auto broker = std::make_unique<Broker<Ping>>();
  Calls calls;
  auto sub = broker->Subscribe(calls.Recorder("a"));
  Subscription moved = broker->Subscribe(calls.Recorder("b"));
  broker.reset();
  EXPECT_FALSE(sub.active());
  sub.Dispose();
  // moved goes out of scope after its broker; its destructor must not touch it.
}

TEST(Broker, HandlerMayDestroyTheBroker) {
  auto broker = std::make_unique<Broker<Ping>>();
  Calls calls;
  auto a = broker->Subscribe([&](const Ping&) {
    calls.seen.push_back("a");
    // Destroys the broker while its own Publish is still on the stack, so Publish must not touch
    // the broker's members afterwards. Whether b still gets this message is left open: only the
    // first entry is checked.
    broker.reset();
  });
  auto b = broker->Subscribe([&](const Ping&) { calls.seen.push_back("b"); });
  broker->Publish({});
  EXPECT_EQ(broker, nullptr);
  EXPECT_EQ(calls.seen.front(), "a");
  EXPECT_FALSE(a.active());
}

TEST(Subscription, MoveHandsOverAndAssignmentDropsTheOldOne) {
  Broker<Ping> broker;
  Calls calls;
  Subscription x = broker.Subscribe(calls.Recorder("x"));
  Subscription y = std::move(x);
  x.Dispose();  // moved-from: nothing to do
  EXPECT_FALSE(x.active());
  EXPECT_TRUE(y.active());
  y = broker.Subscribe(calls.Recorder("z"));  // drops x's handler
  broker.Publish({1});
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"z1"}));
}

}  // namespace
}  // namespace engine
