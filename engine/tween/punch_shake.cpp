/*
 * Implements punch and shake tweens as an offset added to a start value. The Vector3 versions of
 * Punch and Shake do the work: they make a FunctionNode whose begin reads the start through the
 * getter and whose apply writes start plus offset through the setter. The Vector2 versions and the
 * transform ones wrap them with their own getters and setters. Since apply uses what begin stored,
 * begin has to run first.
 */
#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/oscillation.h"
#include "engine/tween/tween_manager.h"

namespace engine {

namespace {
// Makes the transform the tween's target and ties it to the life of the transform's object. The
// lambdas below hold a bare Transform pointer, so a new transform tween needs this too.
Tween OnTransform(Tween tween, Transform& t) { return tween.SetTarget(&t, t.gameObject().Life()); }

// Swings or shake points over the whole tween.
int Swings(int vibrato, float duration) { return std::max(2, static_cast<int>(vibrato * duration)); }
}  // namespace

Tween TweenManager::Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch,
                          float duration, int vibrato, float elasticity) {
  auto node = std::make_shared<detail::FunctionNode>();
  node->ease = Ease::Unset;
  // begin and apply are separate closures, so the start lives in shared memory that both point to.
  auto start = std::make_shared<Vector3>();
  // The count follows from the duration: vibrato 10 over 0.5 seconds gives 5 swings, while 0.1
  // seconds would give 1 and is raised to 2.
  int swings = Swings(vibrato, duration);
  node->begin = [getter = std::move(getter), start] { *start = getter(); };
  node->apply = [setter = std::move(setter), start, punch, swings, elasticity](float k) {
    // The last write is the stored start with no arithmetic, so the value comes back exactly.
    setter(k >= 1 ? *start : *start + punch * detail::PunchWave(k, swings, elasticity));
  };
  return Add(std::move(node), duration);
}

Tween TweenManager::Punch(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 punch,
                          float duration, int vibrato, float elasticity) {
  // Widens the values to Vector3 for the version above and drops z again before the caller's
  // setter sees them.
  return Punch([getter = std::move(getter)]() -> Vector3 { return getter(); },
               [setter = std::move(setter)](Vector3 v) { setter(Vector2(v)); }, Vector3(punch), duration, vibrato,
               elasticity);
}

Tween TweenManager::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                          Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  auto node = std::make_shared<detail::FunctionNode>();
  node->ease = Ease::Unset;
  auto start = std::make_shared<Vector3>();
  // The random knots are drawn when the tween is created, but the start is read in begin. Creating
  // shakes in another order therefore changes which random numbers they get, whenever they begin.
  auto knots = std::make_shared<std::vector<Vector3>>(
      detail::ShakeKnots(world_->random(), Swings(vibrato, duration), strength, randomness, fadeOut));
  node->begin = [getter = std::move(getter), start] { *start = getter(); };
  node->apply = [setter = std::move(setter), start, knots](float k) {
    setter(k >= 1 ? *start : *start + detail::KnotsAt(*knots, k));
  };
  return Add(std::move(node), duration);
}

Tween TweenManager::Shake(std::function<Vector2()> getter, std::function<void(Vector2)> setter, float duration,
                          Vector2 strength, int vibrato, float randomness, bool fadeOut) {
  return Shake([getter = std::move(getter)]() -> Vector3 { return getter(); },
               [setter = std::move(setter)](Vector3 v) { setter(Vector2(v)); }, duration, Vector3(strength), vibrato,
               randomness, fadeOut);
}

Tween TweenManager::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  Transform* p = &t;
  // The offset is added to the local position, so the punch is in the parent's space.
  return OnTransform(Punch([p] { return p->localPosition(); }, [p](Vector3 v) { p->setLocalPosition(v); }, punch,
                           duration, vibrato, elasticity),
                     t);
}

Tween TweenManager::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  Transform* p = &t;
  // The punch is added to the scale, not multiplied: a punch of 0.5 on a scale of 2 peaks at up to
  // 2.5.
  return OnTransform(Punch([p] { return p->localScale(); }, [p](Vector3 v) { p->setLocalScale(v); }, punch, duration,
                           vibrato, elasticity),
                     t);
}

namespace {
// Rotation offsets turn about the transform's own axes from the rotation it started with, which
// comes back exactly at the end.
struct RotationOffset {
  Transform* p;
  // The getter and setter lambdas each hold a copy of this struct; the shared pointer lets Set see
  // the rotation that Get stored.
  std::shared_ptr<Quaternion> start;
  Vector3 Get() const {
    *start = p->localRotation();
    // Reporting zero as the start value makes everything later passed to Set a pure offset, not an
    // absolute rotation.
    return {};
  }
  // A zero offset restores the stored rotation without a multiplication. The final write of a
  // punch or shake takes this branch, because its start value is zero. Otherwise the offset stands
  // on the right of the product, which applies it in the transform's own frame.
  void Set(Vector3 euler) const { p->setLocalRotation(euler == Vector3::Zero() ? *start : *start * Quaternion::Euler(euler)); }
};
}  // namespace

Tween TweenManager::PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  // The quaternion is filled in by Get once the tween begins, not here.
  RotationOffset r{&t, std::make_shared<Quaternion>()};
  return OnTransform(Punch([r] { return r.Get(); }, [r](Vector3 e) { r.Set(e); }, punch, duration, vibrato, elasticity),
                     t);
}

Tween TweenManager::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                                  bool fadeOut) {
  Transform* p = &t;
  // Strength is per axis, so a zero component keeps that local axis at its start value.
  return OnTransform(Shake([p] { return p->localPosition(); }, [p](Vector3 v) { p->setLocalPosition(v); }, duration,
                           strength, vibrato, randomness, fadeOut),
                     t);
}

Tween TweenManager::ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                               bool fadeOut) {
  Transform* p = &t;
  return OnTransform(Shake([p] { return p->localScale(); }, [p](Vector3 v) { p->setLocalScale(v); }, duration,
                           strength, vibrato, randomness, fadeOut),
                     t);
}

Tween TweenManager::ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                                  bool fadeOut) {
  // Shaking goes through the same offset scheme as PunchRotation: the random knots are Euler
  // offsets from the stored rotation, not target angles.
  RotationOffset r{&t, std::make_shared<Quaternion>()};
  return OnTransform(
      Shake([r] { return r.Get(); }, [r](Vector3 e) { r.Set(e); }, duration, strength, vibrato, randomness, fadeOut),
      t);
}

}  // namespace engine
