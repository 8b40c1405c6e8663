// The match clock: its display, the alert pulse, the time-out decision and stopping on a match end.
#include <gtest/gtest.h>

#include "Core/LocalDB.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/UI/Countdown/CountdownTimer.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

// Gives each test a database, a hex graph and the match brokers, and counts the decisions that
// come out. The step of 1/64 second is exact in binary, so 64 frames add up to one second without
// drift.
struct Clock : ::testing::Test {
  engine::testing::Harness h{1.0 / 64};
  engine::Scope scope{nullptr, &h.world()};
  LocalDB* db = nullptr;
  HexGraph* graph = nullptr;
  engine::Text* text = nullptr;
  CountdownTimer* timer = nullptr;
  // These count every published event, including a GameLostEvent that a test sends itself. That is
  // why lost is 1 in the tests that end the match by hand.
  int won = 0, lost = 0;
  engine::DisposableBag bag;

  void SetUp() override {
    db = &h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
    db->Configure({"Swordsman"}, {"Swordsman"}, 1);
    db->LoadGameData();
    scope.RegisterBroker<GameStartEvent>();
    scope.RegisterBroker<GameWonEvent>();
    scope.RegisterBroker<GameLostEvent>();
    scope.Register<MatchState>().AsEntryPoint();
    bag.Add(scope.Resolve<engine::Broker<GameWonEvent>>()->Subscribe([this](const GameWonEvent&) { ++won; }));
    bag.Add(scope.Resolve<engine::Broker<GameLostEvent>>()->Subscribe([this](const GameLostEvent&) { ++lost; }));
    graph = &h.world().CreateObject("Map").AddComponent<HexGraph>();
  }

  // The timer as the battle makes it, with the tutorial done or not.
  void MakeTimer(bool tutorialDone, float startSeconds = 120) {
    // The flag and the fields below are set before Inject, so the timer is complete by the time it
    // is wired to the brokers. An unfinished tutorial replaces startSeconds with 30.
    db->GameData()->IsGameplayTutorialCompleted = tutorialDone;
    engine::Object& o = h.world().CreateObject("Countdown");
    text = &o.AddComponent<engine::Text>();
    timer = &o.AddComponent<CountdownTimer>();
    timer->TimerText = text;
    timer->StartTimeInSeconds = startSeconds;
    scope.Inject(o);
  }
  // Publishing runs the timer's first pass inside this call, so with a start time of 0 the match
  // is already decided when it returns.
  void Start() { scope.Resolve<engine::Broker<GameStartEvent>>()->Publish(GameStartEvent{}); }
};

TEST(CountdownText, ShowsMinutesAndSecondsRoundedDown) {
  engine::testing::Harness h;
  engine::Object& o = h.world().CreateObject("Countdown");
  auto& text = o.AddComponent<engine::Text>();
  auto& timer = o.AddComponent<CountdownTimer>();
  timer.TimerText = &text;
  for (auto [time, shown] : std::vector<std::pair<float, const char*>>{
           {120, "02:00"}, {119.4f, "01:59"}, {9.99f, "00:09"}, {0.5f, "00:00"}, {600, "10:00"}, {61, "01:01"}}) {
    // Fractions are cut off, not rounded: 119.4 becomes 119 whole seconds, which is 1 * 60 + 59
    // and shows as 01:59. The call needs only TimerText, so no scope is set up.
    timer.UpdateTimerUI(time);
    EXPECT_EQ(text.text(), shown) << time;
  }
}

struct Tiles {
  int player, enemy;
  bool wins;
};
struct TimeOut : Clock, ::testing::WithParamInterface<Tiles> {};

TEST_P(TimeOut, ATieWinsAndOneTileFewerLoses) {
  const auto [player, enemy, wins] = GetParam();
  graph->PlayerHexCount = player;
  graph->EnemyHexCount = enemy;
  MakeTimer(true, 1);
  Start();
  // One second is 64 frames. After 63 nothing may be decided yet, and two more leave room for the
  // extra frame between reaching zero and deciding.
  h.Step(h.FramesFor(1) - 1);
  EXPECT_EQ(won + lost, 0);
  h.Step(2);
  EXPECT_EQ(won, wins ? 1 : 0);
  EXPECT_EQ(lost, wins ? 0 : 1);
  EXPECT_EQ(text->text(), "00:00");
  EXPECT_FALSE(timer->IsRunning());
  // Two more seconds must not bring a second verdict, so the sum stays at 1.
  h.Step(h.FramesFor(2));
  EXPECT_EQ(won + lost, 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, TimeOut, ::testing::Values(Tiles{28, 28, true}, Tiles{27, 28, false}, Tiles{30, 26, true}));

TEST_F(Clock, DecidesTheFrameAfterReachingZeroAndShowsZeroMeanwhile) {
  MakeTimer(true, 1);
  Start();
  // Less than half a second is left, and every value below one second already shows as 00:00. The
  // display alone therefore does not tell that time is up.
  h.Step(h.FramesFor(0.5) + 1);
  EXPECT_EQ(text->text(), "00:00");
  while (timer->TimeRemaining() > 0 && won == 0) h.Step();
  // An exact zero means the remaining time is clamped and never goes below it.
  EXPECT_EQ(timer->TimeRemaining(), 0);
  EXPECT_EQ(won, 0) << "the decision comes one frame later";
  EXPECT_EQ(text->text(), "00:00");
  h.Step();
  EXPECT_EQ(won, 1);
  EXPECT_EQ(text->color(), timer->NormalColor);
}

TEST_F(Clock, NoTimeDecidesAtOnceInsideTheStart) {
  MakeTimer(true, 0);
  Start();
  EXPECT_EQ(won, 1);
  EXPECT_EQ(text->text(), "00:00");
}

TEST_F(Clock, PulsesTowardsTheAlertColourInTheLastTenSeconds) {
  MakeTimer(true, 12);
  Start();
  // This leaves about 10.5 seconds, just above the threshold, so the colour must not have moved
  // yet.
  h.Step(h.FramesFor(1.5));
  EXPECT_EQ(text->color(), timer->NormalColor);
  h.StepUntil([&] { return timer->TimeRemaining() <= 10; });
  h.Step(h.FramesFor(0.5));
  engine::Color half = text->color();
  // Green runs from 1 down to 0 over one second and back over the next, so half a second in it is
  // near 0.5. Red stays at 1 throughout.
  EXPECT_NEAR(half.g, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(half.r, 1);
  h.Step(h.FramesFor(0.5));
  EXPECT_NEAR(text->color().g, 0, 0.02f);
  h.Step(h.FramesFor(1));
  EXPECT_NEAR(text->color().g, 1, 0.02f) << "and back again within the next second";
}

TEST_F(Clock, AMatchEndStopsTheClockWhereItStands) {
  MakeTimer(true, 12);
  Start();
  // Three seconds in all bring the clock from 12 to about 9, inside the pulse, so a frozen colour
  // is as telling as a frozen text.
  h.Step(h.FramesFor(2.5));
  h.Step(h.FramesFor(0.5));
  std::string shown = text->text();
  engine::Color colour = text->color();
  scope.Resolve<engine::Broker<GameLostEvent>>()->Publish(GameLostEvent{});
  EXPECT_TRUE(timer->IsStoppedAlready());
  // Longer than the 9 seconds left, so a clock that was still running would have decided by now.
  h.Step(h.FramesFor(15));
  EXPECT_EQ(text->text(), shown);
  EXPECT_EQ(text->color(), colour);
  EXPECT_EQ(won, 0);
  EXPECT_EQ(lost, 1);
}

TEST_F(Clock, TheFirstMatchRunsTheTutorialLengthAndStandsStillWhilePaused) {
  MakeTimer(false);
  Start();
  EXPECT_EQ(timer->StartTimeInSeconds, 30);
  h.Step();
  // A single frame leaves slightly under 30, and rounding down shows 29.
  EXPECT_EQ(text->text(), "00:29");
  h.world().time().setTimeScale(0);
  float left = timer->TimeRemaining();
  h.Step(h.FramesFor(5));
  EXPECT_EQ(timer->TimeRemaining(), left);
  h.world().time().setTimeScale(1);
  EXPECT_TRUE(h.StepUntil([&] { return won > 0; }, h.FramesFor(31)));
}

TEST_F(Clock, ASecondStartRestartsFromTheFullTime) {
  MakeTimer(true, 11);
  Start();
  h.Step(h.FramesFor(5));
  Start();
  // The tolerance of 0.02 covers the one frame, about 0.016 seconds, that the first pass may take
  // off.
  EXPECT_NEAR(timer->TimeRemaining(), 11, 0.02f) << "its first pass runs inside the start";
  EXPECT_EQ(text->color(), timer->NormalColor);
  // The first countdown had about 6 seconds left. If it still ran beside the new one, it would
  // have decided within these 10.5.
  h.Step(h.FramesFor(10.5));
  EXPECT_EQ(won, 0);
  EXPECT_TRUE(h.StepUntil([&] { return won > 0; }, h.FramesFor(1)));
  EXPECT_EQ(won, 1);
}

TEST_F(Clock, AStartAfterTheEndNeitherRestartsNorDecidesAgain) {
  MakeTimer(true, 12);
  Start();
  h.Step(h.FramesFor(3));
  scope.Resolve<engine::Broker<GameLostEvent>>()->Publish(GameLostEvent{});
  const std::string shown = text->text();
  // The clock was ended at about 9 seconds, so this start would show a fresh 00:12 or 00:11 if it
  // were accepted.
  Start();
  EXPECT_TRUE(timer->IsStoppedAlready());
  h.Step(h.FramesFor(20));
  EXPECT_EQ(text->text(), shown);
  EXPECT_EQ(won, 0);
  EXPECT_EQ(lost, 1);
}

}  // namespace
}  // namespace Quorvane
