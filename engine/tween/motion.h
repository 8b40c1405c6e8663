#pragma once
#include <functional>
#include <memory>

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

class World;

// A running motion. Null, cancelled and finished handles are safe to use.
class MotionHandle {
 public:
  MotionHandle() = default;
  explicit MotionHandle(Tween tween) : tween_(std::move(tween)) {}

  // Waiting out its delay or moving.
  bool IsActive() const { return tween_.IsActive(); }
  // Stops where it is; nothing more is written and its completion does not run.
  void Cancel() { tween_.Kill(false); }
  // Jumps to the end value and runs its completion.
  void Complete() { tween_.Kill(true); }

 private:
  Tween tween_;
};

enum class MotionShape { Lerp, Punch, Shake };

namespace detail {
// What a motion does, before it is bound to a setter.
template <class T>
struct MotionSpec {
  MotionShape shape = MotionShape::Lerp;
  T from{}, to{};  // Punch and Shake: start value and strength
  float duration = 0;
  Ease ease = Ease::Linear;
  float overshoot = kDefaultOvershoot;
  float delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  int frequency = 10;
  float damping = 1;
  std::function<void()> onComplete;
  World* world = nullptr;
  LifeRef link;
  bool linked = false;
};

Tween StartMotion(const MotionSpec<float>& motion, std::function<void(float)> setter, LifeRef guard);
Tween StartMotion(const MotionSpec<Vector2>& motion, std::function<void(Vector2)> setter, LifeRef guard);
Tween StartMotion(const MotionSpec<Vector3>& motion, std::function<void(Vector3)> setter, LifeRef guard);
}  // namespace detail

// Builder of one motion: configure, then bind to start it. Motions run in the tween manager of
// the world (World::Current() unless WithWorld says otherwise), are not found by KillTweensOf,
// and ease linearly unless told otherwise. The from value is written only once the delay is over.
template <class T>
class MotionBuilder {
 public:
  explicit MotionBuilder(detail::MotionSpec<T> motion) : spec_(std::move(motion)) {}

  MotionBuilder& WithEase(Ease e, float overshoot = kDefaultOvershoot) {
    spec_.ease = e;
    spec_.overshoot = overshoot;
    return *this;
  }
  MotionBuilder& WithDelay(float seconds) { spec_.delay = seconds; return *this; }
  // count -1 repeats forever.
  MotionBuilder& WithLoops(int count, LoopType type = LoopType::Restart) {
    spec_.loops = count;
    spec_.loopType = type;
    return *this;
  }
  MotionBuilder& WithUnscaledTime(bool on = true) { spec_.unscaled = on; return *this; }
  // Punch and shake: oscillations over the duration; a negative one swings the other way first.
  MotionBuilder& WithFrequency(int frequency) { spec_.frequency = frequency; return *this; }
  // Punch and shake: 0 fades evenly to rest, 1 fades faster.
  MotionBuilder& WithDampingRatio(float ratio) { spec_.damping = ratio; return *this; }
  MotionBuilder& WithOnComplete(std::function<void()> fn) { spec_.onComplete = std::move(fn); return *this; }
  MotionBuilder& WithWorld(World& world) { spec_.world = &world; return *this; }
  // Cancelled when the object is destroyed.
  MotionBuilder& LinkTo(const Object& object) {
    spec_.link = object.Life();
    spec_.linked = true;
    return *this;
  }

  // Each step hands the value to setter.
  MotionHandle Bind(std::function<void(T)> setter) { return Start(std::move(setter), {}); }
  // Runs for its completion alone.
  MotionHandle RunWithoutBinding() { return Start([](T) {}, {}); }

  // Transform bindings; the motion dies quietly with the transform's object.
  MotionHandle BindToPosition(Transform& t) requires std::is_same_v<T, Vector3> {
    return Start([p = &t](Vector3 v) { p->setPosition(v); }, t.gameObject().Life());
  }
  MotionHandle BindToLocalPosition(Transform& t) requires std::is_same_v<T, Vector3> {
    return Start([p = &t](Vector3 v) { p->setLocalPosition(v); }, t.gameObject().Life());
  }
  MotionHandle BindToLocalScale(Transform& t) requires std::is_same_v<T, Vector3> {
    return Start([p = &t](Vector3 v) { p->setLocalScale(v); }, t.gameObject().Life());
  }
  MotionHandle BindToPositionX(Transform& t) requires std::is_same_v<T, float> { return WorldAxis(t, 0); }
  MotionHandle BindToPositionY(Transform& t) requires std::is_same_v<T, float> { return WorldAxis(t, 1); }
  MotionHandle BindToPositionZ(Transform& t) requires std::is_same_v<T, float> { return WorldAxis(t, 2); }
  MotionHandle BindToLocalPositionX(Transform& t) requires std::is_same_v<T, float> { return Local(t, 0); }
  MotionHandle BindToLocalPositionY(Transform& t) requires std::is_same_v<T, float> { return Local(t, 1); }
  MotionHandle BindToLocalPositionZ(Transform& t) requires std::is_same_v<T, float> { return Local(t, 2); }
  MotionHandle BindToLocalScaleX(Transform& t) requires std::is_same_v<T, float> { return ScaleAxis(t, 0); }
  MotionHandle BindToLocalScaleY(Transform& t) requires std::is_same_v<T, float> { return ScaleAxis(t, 1); }
  MotionHandle BindToLocalScaleZ(Transform& t) requires std::is_same_v<T, float> { return ScaleAxis(t, 2); }

 private:
  static void SetAxis(Vector3& v, int axis, float value) { (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value; }
  MotionHandle WorldAxis(Transform& t, int axis) {
    return Start([p = &t, axis](float f) { Vector3 v = p->position(); SetAxis(v, axis, f); p->setPosition(v); },
                 t.gameObject().Life());
  }
  MotionHandle Local(Transform& t, int axis) {
    return Start(
        [p = &t, axis](float f) { Vector3 v = p->localPosition(); SetAxis(v, axis, f); p->setLocalPosition(v); },
        t.gameObject().Life());
  }
  MotionHandle ScaleAxis(Transform& t, int axis) {
    return Start([p = &t, axis](float f) { Vector3 v = p->localScale(); SetAxis(v, axis, f); p->setLocalScale(v); },
                 t.gameObject().Life());
  }
  MotionHandle Start(std::function<void(T)> setter, LifeRef guard) {
    return MotionHandle(detail::StartMotion(spec_, std::move(setter), std::move(guard)));
  }

  detail::MotionSpec<T> spec_;
};

// Entry points of the motion library.
struct Motion {
  template <class T>
  static MotionBuilder<T> Make(MotionShape shape, T a, T b, float duration) {
    detail::MotionSpec<T> motion;
    motion.shape = shape;
    motion.from = a;
    motion.to = b;
    motion.duration = duration;
    return MotionBuilder<T>(std::move(motion));
  }

  static MotionBuilder<float> Create(float from, float to, float duration) {
    return Make(MotionShape::Lerp, from, to, duration);
  }
  static MotionBuilder<Vector2> Create(Vector2 from, Vector2 to, float duration) {
    return Make(MotionShape::Lerp, from, to, duration);
  }
  static MotionBuilder<Vector3> Create(Vector3 from, Vector3 to, float duration) {
    return Make(MotionShape::Lerp, from, to, duration);
  }

  // Swings around start by up to strength and comes back to it exactly.
  struct Punch {
    static MotionBuilder<float> Create(float start, float strength, float duration) {
      return Make(MotionShape::Punch, start, strength, duration);
    }
    static MotionBuilder<Vector3> Create(Vector3 start, Vector3 strength, float duration) {
      return Make(MotionShape::Punch, start, strength, duration);
    }
  };
  // Random swings around start, each axis up to its strength, back to start exactly at the end.
  // The random depths are drawn from the world's generator when it is bound.
  struct Shake {
    static MotionBuilder<float> Create(float start, float strength, float duration) {
      return Make(MotionShape::Shake, start, strength, duration);
    }
    static MotionBuilder<Vector3> Create(Vector3 start, Vector3 strength, float duration) {
      return Make(MotionShape::Shake, start, strength, duration);
    }
  };
};

}  // namespace engine
