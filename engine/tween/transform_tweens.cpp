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
}  // namespace

Tween TweenManager::LocalMove(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localPosition(); }, [p](Vector3 v) { p->setLocalPosition(v); }, end, duration),
                     t);
}

Tween TweenManager::LocalMoveX(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localPosition().x; },
                        [p](float v) {
                          Vector3 l = p->localPosition();
                          p->setLocalPosition({v, l.y, l.z});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::LocalMoveY(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localPosition().y; },
                        [p](float v) {
                          Vector3 l = p->localPosition();
                          p->setLocalPosition({l.x, v, l.z});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::LocalMoveZ(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localPosition().z; },
                        [p](float v) {
                          Vector3 l = p->localPosition();
                          p->setLocalPosition({l.x, l.y, v});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::Move(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->position(); }, [p](Vector3 v) { p->setPosition(v); }, end, duration), t);
}

Tween TweenManager::MoveX(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->position().x; },
                        [p](float v) {
                          Vector3 w = p->position();
                          p->setPosition({v, w.y, w.z});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::MoveY(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->position().y; },
                        [p](float v) {
                          Vector3 w = p->position();
                          p->setPosition({w.x, v, w.z});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::MoveZ(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->position().z; },
                        [p](float v) {
                          Vector3 w = p->position();
                          p->setPosition({w.x, w.y, v});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::Scale(Transform& t, float end, float duration) { return Scale(t, Vector3(end, end, end), duration); }

Tween TweenManager::Scale(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localScale(); }, [p](Vector3 v) { p->setLocalScale(v); }, end, duration), t);
}

Tween TweenManager::ScaleX(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localScale().x; },
                        [p](float v) {
                          Vector3 s = p->localScale();
                          p->setLocalScale({v, s.y, s.z});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::ScaleY(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localScale().y; },
                        [p](float v) {
                          Vector3 s = p->localScale();
                          p->setLocalScale({s.x, v, s.z});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::ScaleZ(Transform& t, float end, float duration) {
  Transform* p = &t;
  return OnTransform(To([p] { return p->localScale().z; },
                        [p](float v) {
                          Vector3 s = p->localScale();
                          p->setLocalScale({s.x, s.y, v});
                        },
                        end, duration),
                     t);
}

Tween TweenManager::LocalRotate(Transform& t, Vector3 endEuler, float duration) {
  // Tweens an angle per axis from the current Euler angles; the end is moved by whole turns to
  // the nearest equal angle, so each axis turns the short way.
  Transform* p = &t;
  auto start = std::make_shared<Vector3>();
  Tween tween = To(
      [p, start] {
        *start = p->localEulerAngles();
        return 0.0f;
      },
      [p, start, endEuler](float k) {
        Vector3 s = *start;
        Vector3 d(Mathf::DeltaAngle(s.x, endEuler.x), Mathf::DeltaAngle(s.y, endEuler.y),
                  Mathf::DeltaAngle(s.z, endEuler.z));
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
        float z = k == 1 ? endDegrees : s.z + Mathf::DeltaAngle(s.z, endDegrees) * k;
        p->setLocalEulerAngles({s.x, s.y, z});
      },
      1.0f, duration);
  return OnTransform(tween, t);
}

Tween TweenManager::LocalRotateQuaternion(Transform& t, Quaternion end, float duration) {
  Transform* p = &t;
  auto start = std::make_shared<Quaternion>();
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
  node->begin = [p, path, points = std::move(points), resolution] {
    std::vector<Vector3> through;
    through.reserve(points.size() + 1);
    Vector3 from = p->position();
    if (points.empty() || !(points.front() == from)) through.push_back(from);
    through.insert(through.end(), points.begin(), points.end());
    *path = CatmullRomPath(std::move(through), resolution);
  };
  node->apply = [p, path](float k) { p->setPosition(path->Evaluate(k)); };
  return OnTransform(Add(std::move(node), duration), t);
}

}  // namespace engine
