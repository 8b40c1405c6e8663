/*
 * Checks how a UI particle burst spawns, flies to a target and reports arrivals, by stepping a
 * world frame by frame. The fixture builds canvas, counter and burst, and its listener appends the
 * reported indices to arrivals, which the tests compare. A test sets the burst's fields and target
 * first, then calls Play, then steps. The step counts fit 64 steps a second: a life of 0.5 s is
 * still running after 31 steps and over after 32.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/ui_particle_burst.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::MinMax;
using engine::RectTransform;
using engine::UIParticleBurst;
using engine::Vector2;

// A screen-sized canvas with the burst in its middle and a counter near the top right.
struct Burst : testing::Test {
  engine::testing::Harness h;
  RectTransform* canvas = nullptr;
  RectTransform* counter = nullptr;
  UIParticleBurst* burst = nullptr;
  std::vector<int> arrivals;

  void SetUp() override {
    canvas = &engine::CreateUiObject(h.world(), "Canvas", nullptr);
    canvas->gameObject().AddComponent<engine::Canvas>();
    counter = &engine::CreateUiObject(h.world(), "Counter", canvas);
    counter->setAnchoredPosition({300, 800});
    counter->setSizeDelta({120, 60});
    RectTransform& b = engine::CreateUiObject(h.world(), "Burst", canvas);
    burst = &b.gameObject().AddComponent<UIParticleBurst>();
    burst->count = 12;
    burst->lifetime = MinMax(0.5f, 1.5f);
    burst->onParticleArrived = [this](int i) { arrivals.push_back(i); };
    h.Step();
  }

  // Particle positions, origins and LocalTarget are in the burst's own space, so the counter's
  // centre goes to world space and from there into burst space before it is compared with them. It
  // reads counter, so it must not be called once the counter is destroyed.
  Vector2 CounterCentreLocal() const {
    return static_cast<Vector2>(burst->transform().InverseTransformPoint(
        counter->transform().TransformPoint(engine::Vector3(counter->rect().center()))));
  }
};

TEST_F(Burst, EveryParticleArrivesOnceInOrderOfArrival) {
  burst->SetTarget(*counter);
  burst->Play();
  ASSERT_EQ(burst->particleCount(), 12);
  // Order of arrival: by lifetime, ties by index.
  std::vector<int> expected(12);
  std::iota(expected.begin(), expected.end(), 0);
  auto parts = burst->particles();
  // Sorts on the exact lifetime, so two particles that end in the same step must still be reported
  // shorter life first. The stable sort leaves equal lives in index order.
  std::stable_sort(expected.begin(), expected.end(),
                   [&](int a, int b) { return parts[a].lifetime < parts[b].lifetime; });

  // None lands before the shortest life is over.
  h.Step(31);
  EXPECT_TRUE(arrivals.empty());
  ASSERT_TRUE(h.StepUntil([&] { return !burst->IsAlive(); }, h.FramesFor(2)));
  EXPECT_EQ(arrivals, expected);
  EXPECT_EQ(burst->arrivedCount(), 12);
  h.Step(10);
  EXPECT_EQ(arrivals.size(), 12u);
}

TEST_F(Burst, ArrivalsComeAtTheEndOfEachLife) {
  burst->count = 3;
  // One fixed life makes all three arrivals a tie, which must come out in index order.
  burst->lifetime = 0.5f;
  burst->SetTarget(*counter);
  burst->Play();
  h.Step(31);
  EXPECT_TRUE(arrivals.empty());
  // A frame before the end the particles are nearly there.
  Vector2 goal = CounterCentreLocal();
  for (const auto& p : burst->particles())
    EXPECT_LT(Vector2::Distance(p.position, goal), 0.1f * Vector2::Distance(p.origin, goal));
  h.Step();
  EXPECT_EQ(arrivals, (std::vector<int>{0, 1, 2}));
}

TEST_F(Burst, ParticlesFollowAMovingTargetAndKeepItsLastPlace) {
  burst->lifetime = 1;
  burst->SetTarget(*counter);
  burst->Play();
  h.Step(32);
  Vector2 before = CounterCentreLocal();
  // About halfway through the 1 s life the counter jumps by 700 and 1500 units, some 1655 in all,
  // so the old and new goals are easy to tell apart.
  counter->setAnchoredPosition({-400, -700});
  h.Step();
  Vector2 moved = CounterCentreLocal();
  ASSERT_GT(Vector2::Distance(before, moved), 1000);
  h.Step(28);
  for (const auto& p : burst->particles())
    EXPECT_LT(Vector2::Distance(p.position, moved), Vector2::Distance(p.position, before));
  // The counter goes away: the rest still land, where it last was.
  h.world().Destroy(counter->gameObject());
  h.Step();
  ASSERT_TRUE(burst->IsAlive());
  ASSERT_EQ(burst->LocalTarget().value(), moved);
  EXPECT_TRUE(arrivals.empty());
  ASSERT_TRUE(h.StepUntil([&] { return !burst->IsAlive(); }, 10));
  EXPECT_EQ(arrivals.size(), 12u);
}

TEST_F(Burst, AScreenPointTargetAndAPlayOverAnotherRectangle) {
  burst->count = 4;
  burst->lifetime = 0.25f;
  burst->SetTarget(Vector2{100, 200});
  // Play with a rectangle takes that rectangle's centre as the origin instead of the burst's own
  // place. The target set before stays the goal.
  burst->Play(*counter);
  for (const auto& p : burst->particles()) EXPECT_EQ(p.origin, CounterCentreLocal());
  EXPECT_EQ(burst->LocalTarget().value(),
            static_cast<Vector2>(burst->transform().InverseTransformPoint({100, 200, 0})));
  h.Step(16);
  EXPECT_EQ(arrivals.size(), 4u);
}

TEST_F(Burst, WithoutATargetParticlesFlyFreeAndReportNothing) {
  burst->gravity = 2000;
  burst->Play();
  Vector2 start = burst->particles()[0].position;
  h.Step(16);
  EXPECT_NE(burst->particles()[0].position, start);
  ASSERT_TRUE(h.StepUntil([&] { return !burst->IsAlive(); }, h.FramesFor(2)));
  EXPECT_TRUE(arrivals.empty());
  EXPECT_EQ(burst->arrivedCount(), 0);
}

TEST_F(Burst, StandsStillAtTimeScaleZeroUnlessUnscaled) {
  burst->SetTarget(*counter);
  burst->Play();
  h.Step(8);
  auto before = burst->particles();
  h.world().time().setTimeScale(0);
  // If scaled time still moved the particles, 200 steps would outlast the longest life of 1.5 s,
  // about 96 steps.
  h.Step(200);
  EXPECT_TRUE(arrivals.empty());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(burst->particles()[i].position, before[i].position);
  burst->useUnscaledTime = true;
  h.Step(h.FramesFor(1.5));
  EXPECT_EQ(arrivals.size(), 12u);
}

TEST_F(Burst, AListenerMayPlayAgainAndHidingDropsTheFlight) {
  burst->count = 5;
  burst->SetTarget(*counter);
  bool replayed = false;
  burst->onParticleArrived = [&](int i) {
    arrivals.push_back(i);
    // Plays again only once, otherwise each arrival would start another burst and the flight would
    // not end.
    if (!replayed) {
      replayed = true;
      burst->Play();
    }
  };
  burst->Play();
  ASSERT_TRUE(h.StepUntil([&] { return !burst->IsAlive(); }, h.FramesFor(4)));
  // The replay joins the flight in progress: 5 from the first burst and 5 from the second. Had it
  // replaced the first burst at its first arrival, the count would be 1 + 5 = 6.
  EXPECT_EQ(arrivals.size(), 10u);

  arrivals.clear();
  burst->Play();
  h.Step(4);
  // Four steps are well short of the shortest life, so the burst is still in flight when it is
  // hidden. Showing it again must not resume it.
  burst->gameObject().SetActive(false);
  EXPECT_FALSE(burst->IsAlive());
  burst->gameObject().SetActive(true);
  h.Step(h.FramesFor(2));
  EXPECT_TRUE(arrivals.empty());
}

TEST_F(Burst, DrawnByItsCanvasTintedByItsColour) {
  auto& renderer = h.world().Service<engine::Renderer>();
  renderer.SetDevice(engine::RenderDevice::CreateHeadless(200, 200));
  ASSERT_NE(renderer.device(), nullptr);
  burst->count = 1;
  burst->startSpeed = 0;
  burst->startSize = 40;
  burst->lifetime = 10;
  burst->spriteName = "square";
  burst->setColor(engine::Color::Green());
  burst->Play();
  h.Step();
  engine::Color mid = renderer.device()->ReadPixel(100, 100);
  EXPECT_GT(mid.g, 0.9f);
  EXPECT_LT(mid.r, 0.1f);
  // A size of 40 reaches 20 from the centre, so a pixel 30 away lies outside the sprite.
  EXPECT_LT(renderer.device()->ReadPixel(100, 130).g, 0.1f);
  // Takes no pointer hits.
  EXPECT_FALSE(burst->raycastTarget);
}

}  // namespace
