/*
 * Checks EaseValue as a pure function of curve, progress and optional overshoot. A table pins each
 * listed curve at its ends and its midpoint, a formula follows out-back along its whole length,
 * and a mirror rule ties the in and out forms together between those points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

struct EaseCase {
  Ease ease;
  const char* name;
  float half;
};

// The halves come from the curves' usual formulas at p = 0.5: InQuint is 0.5^5 = 1/32, InExpo is
// 2^(5 - 10) = 1/32, and InBack is 0.3376975 - 0.425395 = -0.0876975, below zero because it pulls
// back first. Each out value is one minus its in value, and the in-out forms cross at 0.5 by
// symmetry.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 1 - std::sqrt(0.5f)},
    {Ease::OutSine, "OutSine", std::sqrt(0.5f)},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuart, "InQuart", 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},
    {Ease::InQuint, "InQuint", 1 / 32.0f},
    {Ease::OutQuint, "OutQuint", 31 / 32.0f},
    {Ease::InOutQuint, "InOutQuint", 0.5f},
    {Ease::InExpo, "InExpo", 1 / 32.0f},
    {Ease::OutExpo, "OutExpo", 31 / 32.0f},
    {Ease::InOutExpo, "InOutExpo", 0.5f},
    {Ease::InCirc, "InCirc", 1 - std::sqrt(0.75f)},
    {Ease::OutCirc, "OutCirc", std::sqrt(0.75f)},
    {Ease::InOutCirc, "InOutCirc", 0.5f},
    {Ease::InBack, "InBack", 2.70158f * 0.125f - 1.70158f * 0.25f},
    {Ease::OutBack, "OutBack", 1 - 2.70158f * 0.125f + 1.70158f * 0.25f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InElastic, "InElastic", -0.015625f},
    {Ease::OutElastic, "OutElastic", 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InBounce, "InBounce", 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.5f},
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndPassesItsHalfwayValue) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The ends are compared exactly, since a finished tween has to land on its end value. The
    // plain InExpo formula would give 2^-10 here, not 0.
    EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f);
    // Outside the range the ends hold.
    EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
  }
}

TEST(Ease, OutBackFollowsItsFormulaWithTheDefaultAndAGivenOvershoot) {
  for (float s : {1.70158f, 1.6f, 3.0f})
    for (int i = 1; i < 20; ++i) {
      float p = i / 20.0f, q = p - 1;
      // At p = 0.5 with s = 1.70158, q is -0.5 and this gives 1 - 0.3376975 + 0.425395 =
      // 1.0876975, the number expected below from the call that leaves the overshoot to its
      // default.
      float expected = 1 + (s + 1) * q * q * q + s * q * q;
      EXPECT_NEAR(EaseValue(Ease::OutBack, p, s), expected, 1e-6f) << "p=" << p << " s=" << s;
    }
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f), 1.0876975f, 1e-6f);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f) << "out-back overshoots before settling";
}

TEST(Ease, InAndOutFormsMirrorEachOther) {
  const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},
                           {Ease::InCubic, Ease::OutCubic}, {Ease::InQuart, Ease::OutQuart},
                           {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
                           {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},
                           {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
  // out(p) = 1 - in(1 - p): for the quads at 0.3, 1 - 0.7 * 0.7 = 0.51. The halfway point is left
  // to the table.
  for (auto& pair : pairs)
    for (float p : {0.1f, 0.3f, 0.7f})
      EXPECT_NEAR(EaseValue(pair[1], p), 1 - EaseValue(pair[0], 1 - p), 1e-5f) << static_cast<int>(pair[0]);
}

}  // namespace
