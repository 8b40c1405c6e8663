/*
 * Maps tween progress to eased progress. EaseValue settles both ends first, then its switch calls
 * an "in" curve directly, derives the other forms from it through Out and InOut, or evaluates a
 * formula in place. Bounce runs the other way round: its "out" form is the base and the "in" form
 * is derived. Nothing here keeps state, so a result depends on the arguments alone.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

float OutBounce(float p) {
  // Four equally steep parabolas that meet at 1 and bottom out at 0, 0.75, 0.9375 and 0.984375.
  // For p = 0.5 the second applies: p becomes about -0.045 and the result is 0.75 + 0.0156 =
  // 0.7656.
  constexpr float n = 7.5625f, d = 2.75f;
  if (p < 1 / d) return n * p * p;
  if (p < 2 / d) { p -= 1.5f / d; return n * p * p + 0.75f; }
  if (p < 2.5f / d) { p -= 2.25f / d; return n * p * p + 0.9375f; }
  p -= 2.625f / d;
  return n * p * p + 0.984375f;
}

// Plays the curve at half size, then turned around: with Pow2, 0.25 gives 0.125 and 0.75 gives
// 0.875. The halves join at 0.5 because the "in" curves reach 1 at p = 1.
float InOut(float (*in)(float), float p) { return p < 0.5f ? in(2 * p) / 2 : 1 - in(2 - 2 * p) / 2; }

float Pow2(float p) { return p * p; }
float Pow3(float p) { return p * p * p; }
float Pow4(float p) { return Pow2(p) * Pow2(p); }
float Pow5(float p) { return Pow4(p) * p; }
// At p = 0 this is 2^-10, not 0, so the exact start depends on EaseValue's early return.
float InExpo(float p) { return std::pow(2.0f, 10 * p - 10); }
float InCirc(float p) { return 1 - std::sqrt(1 - p * p); }
float InSine(float p) { return 1 - std::cos(p * kPi / 2); }
float InElastic(float p) {
  constexpr float c4 = 2 * kPi / 3;
  return -std::pow(2.0f, 10 * p - 10) * std::sin((p * 10 - 10.75f) * c4);
}
float InBounce(float p) { return 1 - OutBounce(1 - p); }
// The "out" form of an "in" curve.
float Out(float (*in)(float), float p) { return 1 - in(1 - p); }
}  // namespace

float EaseValue(Ease ease, float p, float s) {
  // Besides fixing the ends, this keeps p below 1 for InCirc, whose square root would get a
  // negative argument beyond it.
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear: return p;
    case Ease::InSine: return InSine(p);
    case Ease::OutSine: return std::sin(p * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * p) - 1) / 2;
    case Ease::InQuad: return Pow2(p);
    case Ease::OutQuad: return Out(Pow2, p);
    case Ease::InOutQuad: return InOut(Pow2, p);
    case Ease::InCubic: return Pow3(p);
    case Ease::OutCubic: return Out(Pow3, p);
    case Ease::InOutCubic: return InOut(Pow3, p);
    case Ease::InQuart: return Pow4(p);
    case Ease::OutQuart: return Out(Pow4, p);
    case Ease::InOutQuart: return InOut(Pow4, p);
    case Ease::InQuint: return Pow5(p);
    case Ease::OutQuint: return Out(Pow5, p);
    case Ease::InOutQuint: return InOut(Pow5, p);
    case Ease::InExpo: return InExpo(p);
    case Ease::OutExpo: return Out(InExpo, p);
    case Ease::InOutExpo: return InOut(InExpo, p);
    case Ease::InCirc: return InCirc(p);
    case Ease::OutCirc: return Out(InCirc, p);
    case Ease::InOutCirc: return InOut(InCirc, p);
    case Ease::InBack: return (s + 1) * p * p * p - s * p * p;
    case Ease::OutBack: {
      float q = p - 1;
      return 1 + (s + 1) * q * q * q + s * q * q;
    }
    case Ease::InOutBack: {
      float c = s * 1.525f;
      return p < 0.5f ? (4 * p * p * ((c + 1) * 2 * p - c)) / 2
                      : (std::pow(2 * p - 2, 2.0f) * ((c + 1) * (p * 2 - 2) + c) + 2) / 2;
    }
    case Ease::InElastic: return InElastic(p);
    case Ease::OutElastic: return Out(InElastic, p);
    case Ease::InOutElastic: return InOut(InElastic, p);
    case Ease::InBounce: return InBounce(p);
    case Ease::OutBounce: return OutBounce(p);
    case Ease::InOutBounce: return InOut(InBounce, p);
  }
  return p;
}

}  // namespace engine
