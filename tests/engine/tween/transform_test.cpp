/*
 * Checks tweens that turn, move, punch and shake a transform, and the Catmull-Rom path a move can
 * follow. The tests start a tween, step the world and read the transform back, either at chosen
 * times or frame by frame to collect extremes. What recurs is the landing: whatever curve was
 * taken, the last frame must leave the given end or, for punches and shakes, the starting pose.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/tween/path.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::Tween;
using engine::Vector3;
using tweentest::TweenTest;

using TransformTweens = TweenTest;

// Half way from -90 to 0 is -45, which reads back as 315. The long way round would read 135 there.
TEST_F(TransformTweens, LocalRotationTurnsTheShortWayAndEndsOnTheGivenAngles) {
  auto& card = world.CreateObject("card");
  card.transform().setLocalEulerAngles({0, -90, 0});
  tweens.LocalRotate(card.transform(), {0, 0, 0}, 0.25f).SetEase(Ease::Linear);
  StepSeconds(0.125);
  EXPECT_NEAR(card.transform().localEulerAngles().y, 315, 1e-3f) << "from -90 up towards 0, not down through 180";
  StepSeconds(0.125);
  EXPECT_EQ(card.transform().localRotation(), engine::Quaternion::Identity());

  tweens.LocalRotateZ(card.transform(), 10, 0.25f).SetEase(Ease::Linear);
  StepSeconds(0.25);
  EXPECT_NEAR(card.transform().localEulerAngles().z, 10, 1e-3f);
  auto target = engine::Quaternion::Euler(0, 90, 0);
  tweens.LocalRotateQuaternion(card.transform(), target, 0.25f);
  StepSeconds(0.25);
  EXPECT_EQ(card.transform().localRotation(), target);
}

TEST_F(TransformTweens, PathFollowsACurveThroughItsPointsAndEndsOnTheLast) {
  auto& trail = world.CreateObject("trail");
  Vector3 from(0, 0, 0), to(4, 0, 0);
  // The raised middle point is (2, 1, 0), so the greatest height over the 32 frames of the 0.5 s
  // tween should be near 1.
  Vector3 mid = (from + to) * 0.5f + Vector3(0, 1, 0);
  tweens.Path(trail.transform(), {from, mid, to}, 0.5f).SetEase(Ease::Linear);
  float highest = 0;
  for (int i = 0; i < 32; ++i) {
    Step(1);
    highest = std::max(highest, trail.transform().position().y);
  }
  EXPECT_NEAR(highest, 1.0f, 0.05f) << "goes over the raised middle point";
  EXPECT_EQ(trail.transform().position().x, 4.0f);
  EXPECT_EQ(trail.transform().position().y, 0.0f);
}

// Equal steps of the parameter must cover equal lengths, although the points lie unevenly. A chord
// is a little shorter than the arc it spans, which the 15 percent tolerance leaves room for.
TEST_F(TransformTweens, PathWalksAtEvenSpeedThroughUnevenPoints) {
  engine::CatmullRomPath path({{0, 0, 0}, {1, 1, 0}, {5, 0, 0}, {6, 2, 0}}, 10);
  const int n = 50;
  float step = path.Length() / n;
  for (int i = 0; i < n; ++i) {
    float chord = Vector3::Distance(path.Evaluate(float(i) / n), path.Evaluate(float(i + 1) / n));
    EXPECT_NEAR(chord, step, step * 0.15f) << i;
  }
  EXPECT_EQ(path.Evaluate(0), Vector3(0, 0, 0));
  EXPECT_EQ(path.Evaluate(1).x, 6.0f);
  EXPECT_EQ(path.Evaluate(1).y, 2.0f);
}

TEST_F(TransformTweens, PunchesSwingAndComeBackExactly) {
  auto& button = world.CreateObject("button");
  button.transform().setLocalPosition({1, 2, 3});
  Tween t = tweens.PunchPosition(button.transform(), {0, 18, 0}, 0.5f, 8, 0.5f).SetEase(Ease::Linear);
  float low = 2, high = 2;
  while (t.IsActive()) {
    Step(1);
    low = std::min(low, button.transform().localPosition().y);
    high = std::max(high, button.transform().localPosition().y);
  }
  // The rest height is 2 and the punch 18, so the swing must pass 11 and stay within 20. With
  // elasticity 0.5 the way back may reach 9 below rest, to -7.
  EXPECT_GT(high, 2 + 9) << "out towards the punch";
  EXPECT_LE(high, 2 + 18 + 1e-4f);
  EXPECT_LT(low, 2) << "and back past the start with elasticity";
  EXPECT_GE(low, 2 - 9 - 1e-4f) << "no further back than elasticity allows";
  EXPECT_EQ(button.transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(button.transform().localPosition().y, 2.0f);

  button.transform().setLocalEulerAngles({0, 0, 30});
  auto rest = button.transform().localRotation();
  // Both run at once on the same transform but on different properties, so neither may disturb the
  // other's return to rest.
  tweens.PunchRotation(button.transform(), {0, 0, 20}, 0.25f);
  tweens.PunchScale(button.transform(), {0.2f, 0.2f, 0.2f}, 0.25f);
  StepSeconds(0.125);
  EXPECT_FALSE(button.transform().localRotation() == rest);
  StepSeconds(0.125);
  EXPECT_FLOAT_EQ(button.transform().localRotation().z, rest.z);
  EXPECT_FLOAT_EQ(button.transform().localRotation().w, rest.w);
  EXPECT_EQ(button.transform().localScale().x, 1.0f);
}

TEST_F(TransformTweens, ShakesStayWithinTheirStrengthFollowTheSeedAndComeBackExactly) {
  // Seeding comes before the shake is made, so equal seeds give equal frames. The 32 steps cover
  // the whole 0.5 s, which ends one shake before the next run reseeds the shared generator.
  auto run = [&](uint64_t seed) {
    world.random().Seed(seed);
    auto& o = world.CreateObject("shaken");
    tweens.ShakePosition(o.transform(), 0.5f, {0.5f, 0, 0.25f});
    std::vector<Vector3> seen;
    for (int i = 0; i < 32; ++i) {
      Step(1);
      Vector3 p = o.transform().localPosition();
      EXPECT_LE(std::fabs(p.x), 0.5f + 1e-5f);
      EXPECT_EQ(p.y, 0.0f);
      EXPECT_LE(std::fabs(p.z), 0.25f + 1e-5f);
      seen.push_back(p);
    }
    EXPECT_EQ(o.transform().localPosition().x, 0.0f);
    EXPECT_EQ(o.transform().localPosition().z, 0.0f);
    return seen;
  };
  auto first = run(11), again = run(11), other = run(12);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]) << i;
  bool differs = false;
  for (size_t i = 0; i < first.size(); ++i) differs |= !(first[i] == other[i]);
  EXPECT_TRUE(differs);
  bool moved = false;
  // A squared length above 0.01 means more than 0.1 from the origin, which rules out a shake that
  // barely moves.
  for (auto& p : first) moved |= p.SqrMagnitude() > 0.01f;
  EXPECT_TRUE(moved);
}

}  // namespace
