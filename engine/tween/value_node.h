#pragma once
#include <functional>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/tween/tween_node.h"

namespace engine::detail {

// Arithmetic a tweened value needs; Color has no + or - of its own.
template <class T>
T ValueAdd(T a, T b) { return a + b; }
template <class T>
T ValueSub(T a, T b) { return a - b; }
template <class T>
T ValueScale(T a, float s) { return a * s; }
template <>
inline Color ValueAdd(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
template <>
inline Color ValueSub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

// A value moved from its start to its end through a setter.
template <class T>
class ValueNode final : public TweenNode {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{}, end{};
  bool hasFrom = false;
  bool relative = false;

  // Starts from v; shows it at once when asked (a tween's From), else only when it plays.
  void SetFrom(T v, bool showNow) {
    start = v;
    hasFrom = true;
    if (showNow && setter) setter(v);
  }
  bool SetRelative(bool on) override {
    relative = on;
    return true;
  }

 protected:
  void Begin() override {
    if (!hasFrom && getter) start = getter();
    if (relative) end = ValueAdd(start, end);
  }
  void Render(double t, int cycleIndex, bool) override {
    float e = EaseValue(ease, duration > 0 ? static_cast<float>(t / duration) : 1.0f, overshoot);
    // The ends are written exactly, not through the blend.
    T v = e == 1 ? end : e == 0 ? start : ValueAdd(start, ValueScale(ValueSub(end, start), e));
    if (loopType == LoopType::Incremental && cycleIndex > 0)
      v = ValueAdd(v, ValueScale(ValueSub(end, start), static_cast<float>(cycleIndex)));
    if (setter) setter(v);
  }
};

}  // namespace engine::detail
