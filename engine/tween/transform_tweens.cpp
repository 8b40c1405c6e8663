/*
 * Implements the transform tweens on top of the generic To and Add. Moves and scales hand To a
 * getter and a setter for the property, and Axis does the same for one component. Rotations tween
 * a plain number from 0 to 1 instead and work out the rotation from a start recorded by the
 * getter. Path uses a FunctionNode that builds its curve in begin and follows it in apply. All of
 * them end in OnTransform, which sets the target and the lifetime.
 */
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/tween/path.h"
#include "engine/tween/tween_manager.h"

namespace engine {

namespace {
// Transform tweens are found by their transform and die with its object.
Tween OnTransform(Tween tween, Transform& t) { return tween.SetTarget(&t, t.gameObject().Life()); }

using VectorGetter = Vector3 (Transform::*)() const;
using VectorSetter = void (Transform::*)(Vector3);

// One axis (0 x, 1 y, 2 z) of a vector the transform shows through a getter and a setter.
Tween Axis(TweenManager& tweens, Transform& t, VectorGetter get, VectorSetter set, int axis, float end, float duration) {
  // The closures outlive this call, so they hold a pointer to the transform and not the reference
  // parameter.
  Transform* p = &t;
  // Returns a reference into the given vector, so the same helper serves to read the component and
  // to overwrite it.
  auto pick = [axis](Vector3& v) -> float& { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
  return OnTransform(tweens.To(
                         [p, get, pick] {
                           Vector3 v = (p->*get)();
                           return pick(v);
                         },
                         [p, get, set, pick](float x) {
                           // The vector is read afresh at each step and one component replaced.
                           // Tweens on different axes of the same property can therefore run
                           // together, and changes made elsewhere to the other axes survive.
                           Vector3 v = (p->*get)();
                           pick(v) = x;
                           (p->*set)(v);
                         },
                         end, duration),
                     t);
}
}  // namespace

Tween TweenManager::LocalMove(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localPosition(); }, [p](Vector3 v) { p->setLocalPosition(v); }, end, duration),
                     t);
}

Tween TweenManager::Move(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  // Reads and writes the world position; LocalMove is the variant relative to the parent.
  return OnTransform(To([p] { return p->position(); }, [p](Vector3 v) { p->setPosition(v); }, end, duration), t);
}

// One number for all three axes: an uneven scale ends up even, each axis travelling from its own
// start.
Tween TweenManager::Scale(Transform& t, float end, float duration) { return Scale(t, Vector3(end, end, end), duration); }

Tween TweenManager::Scale(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localScale(); }, [p](Vector3 v) { p->setLocalScale(v); }, end, duration), t);
}

Tween TweenManager::LocalMoveX(Transform& t, float end, float duration) {
  return Axis(*this, t, &Transform::localPosition, &Transform::setLocalPosition, 0, end, duration);
}

Tween TweenManager::LocalMoveY(Transform& t, float end, float duration) {
  return Axis(*this, t, &Transform::localPosition, &Transform::setLocalPosition, 1, end, duration);
}

Tween TweenManager::LocalMoveZ(Transform& t, float end, float duration) {
  return Axis(*this, t, &Transform::localPosition, &Transform::setLocalPosition, 2, end, duration);
}

Tween TweenManager::MoveX(Transform& t, float end, float duration) {
  // World axes go through position and setPosition, so this moves along the world's x even under a
  // rotated parent.
  return Axis(*this, t, &Transform::position, &Transform::setPosition, 0, end, duration);
}

Tween TweenManager::MoveY(Transform& t, float end, float duration) {
  return Axis(*this, t, &Transform::position, &Transform::setPosition, 1, end, duration);
}

Tween TweenManager::MoveZ(Transform& t, float end, float duration) {
  return Axis(*this, t, &Transform::position, &Transform::setPosition, 2, end, duration);
}

Tween TweenManager::ScaleX(Transform& t, float end, float duration) {
  return Axis(*this, t, &Transform::localScale, &Transform::setLocalScale, 0, end, duration);
}

Tween TweenManager::ScaleY(Transform& t, float end, float duration) {
  return Axis(*this, t, &Transform::localScale, &Transform::setLocalScale, 1, end, duration);
}

Tween TweenManager::ScaleZ(Transform& t, float end, float duration) {
  return Axis(*this, t, &Transform::localScale, &Transform::setLocalScale, 2, end, duration);
}

Tween TweenManager::LocalRotate(Transform& t, Vector3 endEuler, float duration) {
  // Tweens an angle per axis from the current Euler angles; the end is moved by whole turns to
  // the nearest equal angle, so each axis turns the short way.
  Transform* p = &t;
  // Shared by the two closures below: the getter fills it, the setter reads it.
  auto start = std::make_shared<Vector3>();
  Tween tween = To(
      [p, start] {
        *start = p->localEulerAngles();
        // The getter is used for its side effect of recording the start; the 0 it returns begins a
        // run to 1, so k is the eased share of the turn.
        return 0.0f;
      },
      [p, start, endEuler](float k) {
        Vector3 s = *start;
        // From 350 to 10 the difference is 20, not -340, so halfway the angle is 360.
        Vector3 d(Mathf::DeltaAngle(s.x, endEuler.x), Mathf::DeltaAngle(s.y, endEuler.y),
                  Mathf::DeltaAngle(s.z, endEuler.z));
        // In that example s + d would be 370, so the end writes the caller's own angles. An ease
        // that overshoots takes k past 1, where the formula simply carries on beyond the end.
        p->setLocalEulerAngles(k == 1 ? endEuler : s + d * k);
      },
      1.0f, duration);
  return OnTransform(tween, t);
}

Tween TweenManager::LocalRotateY(Transform& t, float endDegrees, float duration) {
  Transform* p = &t;
  auto start = std::make_shared<Vector3>();
  Tween tween = To(
      [p, start] {
        *start = p->localEulerAngles();
        return 0.0f;
      },
      [p, start, endDegrees](float k) {
        // x and z come from the recorded start, not from the current angles as in Axis. While this
        // runs it holds them there, so two single-axis rotations on one transform overwrite each
        // other and the last to write wins.
        Vector3 s = *start;
        float y = k == 1 ? endDegrees : s.y + Mathf::DeltaAngle(s.y, endDegrees) * k;
        p->setLocalEulerAngles({s.x, y, s.z});
      },
      1.0f, duration);
  return OnTransform(tween, t);
}

Tween TweenManager::LocalRotateZ(Transform& t, float endDegrees, float duration) {
  Transform* p = &t;
  auto start = std::make_shared<Vector3>();
  Tween tween = To(
      [p, start] {
        *start = p->localEulerAngles();
        return 0.0f;
      },
      [p, start, endDegrees](float k) {
        Vector3 s = *start;
        // The same short way round as for y: from 10 to 350 the difference is -20, and the last
        // step writes 350 rather than -10.
        float z = k == 1 ? endDegrees : s.z + Mathf::DeltaAngle(s.z, endDegrees) * k;
        p->setLocalEulerAngles({s.x, s.y, z});
      },
      1.0f, duration);
  return OnTransform(tween, t);
}

Tween TweenManager::LocalRotateQuaternion(Transform& t, Quaternion end, float duration) {
  Transform* p = &t;
  auto start = std::make_shared<Quaternion>();
  // Interpolates between two rotations directly, with no Euler angles involved. The unclamped form
  // lets overshooting eases swing past the end, and k == 1 writes the given quaternion itself.
  Tween tween = To(
      [p, start] {
        *start = p->localRotation();
        return 0.0f;
      },
      [p, start, end](float k) { p->setLocalRotation(k == 1 ? end : Quaternion::SlerpUnclamped(*start, end, k)); },
      1.0f, duration);
  return OnTransform(tween, t);
}

Tween TweenManager::Path(Transform& t, std::vector<Vector3> points, float duration, int resolution) {
  Transform* p = &t;
  auto node = std::make_shared<detail::FunctionNode>();
  node->ease = Ease::Unset;
  auto path = std::make_shared<CatmullRomPath>();
  // The curve is built when the tween begins, so it leaves from wherever the transform is by then.
  // points is copied from, not moved, which leaves the captured list intact.
  node->begin = [p, path, points = std::move(points), resolution] {
    std::vector<Vector3> through;
    through.reserve(points.size() + 1);
    Vector3 from = p->position();
    // The current position becomes the first point unless the list already starts there, which
    // avoids a segment of no length. An empty list gives a path of one point, and the transform
    // stays put.
    if (points.empty() || !(points.front() == from)) through.push_back(from);
    through.insert(through.end(), points.begin(), points.end());
    *path = CatmullRomPath(std::move(through), resolution);
  };
  // Relies on begin having filled path, since an empty one evaluates to the zero vector. Evaluate
  // clamps its fraction, so an overshooting ease waits at an end of the path instead of leaving
  // it.
  node->apply = [p, path](float k) { p->setPosition(path->Evaluate(k)); };
  return OnTransform(Add(std::move(node), duration), t);
}

}  // namespace engine
