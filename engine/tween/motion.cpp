/*
 * Turns a MotionSpec into a running tween. Start picks the world, builds a ValueNode for a lerp or
 * a FunctionNode for a punch or shake, adds it to that world's TweenManager and then applies the
 * remaining settings to the returned tween. The StartMotion overloads forward to this one
 * template.
 */
#include "engine/tween/motion.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/oscillation.h"
#include "engine/tween/tween_manager.h"

namespace engine::detail {

namespace {
// Punch and shake are computed in Vector3 for every value type: a float travels in x with y and z
// at 0, and Narrow takes it out again before the setter.
Vector3 Wide(float v) { return {v, 0, 0}; }
Vector3 Wide(Vector2 v) { return v; }
Vector3 Wide(Vector3 v) { return v; }
template <class T>
T Narrow(Vector3 v) {
  if constexpr (std::is_same_v<T, float>) return v.x;
  else if constexpr (std::is_same_v<T, Vector2>) return Vector2(v);
  else return v;
}

template <class T>
Tween Start(const MotionSpec<T>& motion, std::function<void(T)> setter, LifeRef guard) {
  World* world = motion.world ? motion.world : World::Current();
  // With no world given and none current, the caller gets an empty Tween and the setter is never
  // called.
  if (!world) {
    Log::Error("A motion needs a world to run in; it was not started");
    return {};
  }
  TweenManager& tweens = TweenManager::Of(*world);
  Tween tween;
  if (motion.shape == MotionShape::Lerp) {
    auto node = std::make_shared<ValueNode<T>>();
    node->setter = std::move(setter);
    node->SetFrom(motion.from, false);
    node->end = motion.to;
    tween = tweens.Add(std::move(node), motion.duration);
  } else {
    auto node = std::make_shared<FunctionNode>();
    Vector3 start = Wide(motion.from), strength = Wide(motion.to);
    if (motion.shape == MotionShape::Punch) {
      node->apply = [setter = std::move(setter), start, strength, f = motion.frequency, d = motion.damping](float k) {
        // The end writes start itself rather than a sum, so no rounding is left behind.
        setter(Narrow<T>(k >= 1 ? start : start + strength * SpringPunch(k, f, d)));
      };
    } else {
      // The knots are drawn once, here at binding, even if a delay follows; every later step reads
      // the same set.
      auto knots = std::make_shared<std::vector<Vector3>>(
          SpringShakeKnots(world->random(), motion.frequency, motion.damping, strength));
      node->apply = [setter = std::move(setter), start, knots](float k) {
        setter(Narrow<T>(k >= 1 ? start : start + KnotsAt(*knots, k)));
      };
    }
    tween = tweens.Add(std::move(node), motion.duration);
  }
  tween.SetEase(motion.ease, motion.overshoot)
      .SetDelay(motion.delay)
      .SetLoops(motion.loops, motion.loopType)
      .SetUpdate(motion.unscaled)
      .SetTarget(nullptr, std::move(guard));
  // The callback is copied, not moved, because the spec belongs to the builder, which can be bound
  // again.
  if (motion.onComplete) tween.OnComplete(motion.onComplete);
  // The link is separate from the guard, so a motion bound to one object can also be tied to the
  // life of another.
  if (motion.linked)
    if (auto n = tween.Node()) {
      n->link = motion.link;
      n->linked = true;
    }
  return tween;
}
}  // namespace

Tween StartMotion(const MotionSpec<float>& motion, std::function<void(float)> setter, LifeRef guard) {
  return Start(motion, std::move(setter), std::move(guard));
}
Tween StartMotion(const MotionSpec<Vector2>& motion, std::function<void(Vector2)> setter, LifeRef guard) {
  return Start(motion, std::move(setter), std::move(guard));
}
Tween StartMotion(const MotionSpec<Vector3>& motion, std::function<void(Vector3)> setter, LifeRef guard) {
  return Start(motion, std::move(setter), std::move(guard));
}

}  // namespace engine::detail
