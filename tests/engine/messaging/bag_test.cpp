/*
 * Checks that subscriptions held in a bag end together, that a broker set keeps one broker per
 * message type, and that the provider behind the static calls can be swapped and cleared. Handlers
 * bump a counter, so a delivery that should not happen shows up as a wrong count. The provider is
 * state shared by all the GlobalBrokers calls, so that test sets it to null first and expects it
 * to be null again at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/messaging/broker_set.h"
#include "engine/messaging/global_brokers.h"
#include "engine/messaging/subscription.h"

namespace engine {
namespace {

struct Hit {};
struct Miss {};

TEST(DisposableBag, DisposeEndsEverySubscriptionAndTheBagCanBeRefilled) {
  Broker<Hit> hits;
  Broker<Miss> misses;
  int calls = 0;
  DisposableBag bag;
  bag.Add(hits.Subscribe([&](const Hit&) { ++calls; }));
  misses.Subscribe([&](const Miss&) { ++calls; }).AddTo(bag);
  EXPECT_EQ(bag.size(), 2u);
  bag.Dispose();
  hits.Publish({});
  misses.Publish({});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(bag.size(), 0u);

  bag.Add(hits.Subscribe([&](const Hit&) { ++calls; }));
  hits.Publish({});
  EXPECT_EQ(calls, 1);
}

TEST(DisposableBag, DestructorDisposes) {
  Broker<Hit> hits;
  int calls = 0;
  {
    DisposableBag bag;
    bag.Add(hits.Subscribe([&](const Hit&) { ++calls; }));
  }
  hits.Publish({});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(hits.subscriberCount(), 0u);
}

TEST(DisposableBag, HandlerMayDisposeItsOwnBag) {
  Broker<Hit> hits;
  DisposableBag bag;
  int calls = 0;
  for (int i = 0; i < 3; ++i)
    bag.Add(hits.Subscribe([&](const Hit&) {
      ++calls;
      bag.Dispose();
    }));
  // The first handler empties the bag while the broker is still delivering, so the other two must
  // be skipped: one call over two messages, not three or six.
  hits.Publish({});
  hits.Publish({});
  EXPECT_EQ(calls, 1);
}

TEST(DisposableBag, OutlivesItsBrokers) {
  DisposableBag bag;
  {
    BrokerSet set;
    set.Get<Hit>().Subscribe([](const Hit&) {}).AddTo(bag);
    set.Get<Miss>().Subscribe([](const Miss&) {}).AddTo(bag);
  }
  // The brokers are gone with their set, so this must not reach back into them.
  bag.Dispose();
}

TEST(BrokerSet, OneBrokerPerMessageType) {
  BrokerSet set;
  // Find only looks, while Get creates on first use, so Find gives null until Get has run for that
  // type.
  EXPECT_EQ(set.Find<Hit>(), nullptr);
  Broker<Hit>& hit = set.Get<Hit>();
  EXPECT_EQ(&set.Get<Hit>(), &hit);
  EXPECT_EQ(set.Find<Hit>(), &hit);
  EXPECT_EQ(set.Find<Miss>(), nullptr);
  set.Get<Miss>();
  EXPECT_EQ(set.size(), 2u);
}

TEST(GlobalBrokers, ReachesTheProviderAndReportsWhenThereIsNone) {
  LogCapture log;
  GlobalBrokers::SetProvider(nullptr);
  EXPECT_EQ(GlobalBrokers::Get<Hit>(), nullptr);
  GlobalBrokers::Publish(Hit{});  // logged, not fatal
  // One error comes from Get and one from Publish. The text holds the type's full name, so moving
  // or renaming Hit means changing it here.
  EXPECT_EQ(log.Count(LogLevel::Error, "engine::(anonymous namespace)::Hit"), 2);

  BrokerSet first, second;
  GlobalBrokers::SetProvider(&first);
  int calls = 0;
  auto sub = first.Get<Hit>().Subscribe([&](const Hit&) { ++calls; });
  GlobalBrokers::Publish(Hit{});
  EXPECT_EQ(calls, 1);
  Broker<Miss>* made = GlobalBrokers::Get<Miss>();  // made on first use, in the provider
  EXPECT_EQ(made, first.Find<Miss>());

  // Only the current provider clears itself.
  GlobalBrokers::SetProvider(&second);
  GlobalBrokers::ClearProvider(&first);
  EXPECT_EQ(GlobalBrokers::Provider(), &second);
  GlobalBrokers::ClearProvider(&second);
  EXPECT_EQ(GlobalBrokers::Provider(), nullptr);

  // A provider that goes away does not leave a dangling one behind.
  {
    BrokerSet brief;
    GlobalBrokers::SetProvider(&brief);
  }
  EXPECT_EQ(GlobalBrokers::Provider(), nullptr);
}

}  // namespace
}  // namespace engine
