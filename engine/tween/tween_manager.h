#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/tween/tween.h"

namespace engine {

class World;

// Runs every tween and sequence of a world, once a frame in Phase::Tweens. Get it with
// TweenManager::Of(world) (a world service). Tweens made during the update start the next frame;
// callbacks may make and kill tweens, themselves included, and ask for scene loads.
class TweenManager {
 public:
  explicit TweenManager(World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager& Of(World& world);
  World& world() const { return *world_; }

  // The ease of tweens made without one (sequences always run their time linearly).
  Ease defaultEase() const { return defaultEase_; }
  void setDefaultEase(Ease e) { defaultEase_ = e == Ease::Unset ? Ease::OutQuad : e; }

  // Values through a getter (read when the tween starts) and a setter.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
  Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  // A float through a setter alone, between two given values.
  Tween To(std::function<void(float)> setter, float from, float to, float duration);

  // Punch and shake of any vector value (offsets around the value it has when it starts).
  Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, float duration,
              int vibrato = 10, float elasticity = 1);
  Tween Punch(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 punch, float duration,
              int vibrato = 10, float elasticity = 1);
  Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration, Vector3 strength,
              int vibrato = 10, float randomness = 90, bool fadeOut = true);
  Tween Shake(std::function<Vector2()> getter, std::function<void(Vector2)> setter, float duration, Vector2 strength,
              int vibrato = 10, float randomness = 90, bool fadeOut = true);

  Sequence NewSequence();
  // fn after delay seconds (a tween with nothing to move).
  Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

  // Transforms. The transform is the target (KillTweensOf(&transform)) and the tween dies quietly
  // with its object.
  Tween LocalMove(Transform& t, Vector3 end, float duration);
  Tween LocalMoveX(Transform& t, float end, float duration);
  Tween LocalMoveY(Transform& t, float end, float duration);
  Tween LocalMoveZ(Transform& t, float end, float duration);
  Tween Move(Transform& t, Vector3 end, float duration);
  Tween MoveX(Transform& t, float end, float duration);
  Tween MoveY(Transform& t, float end, float duration);
  Tween MoveZ(Transform& t, float end, float duration);
  Tween Scale(Transform& t, float end, float duration);
  Tween Scale(Transform& t, Vector3 end, float duration);
  Tween ScaleX(Transform& t, float end, float duration);
  Tween ScaleY(Transform& t, float end, float duration);
  Tween ScaleZ(Transform& t, float end, float duration);
  // Euler angles in degrees, each axis the short way round.
  Tween LocalRotate(Transform& t, Vector3 endEuler, float duration);
  Tween LocalRotateY(Transform& t, float endDegrees, float duration);
  Tween LocalRotateZ(Transform& t, float endDegrees, float duration);
  Tween LocalRotateQuaternion(Transform& t, Quaternion end, float duration);
  // World position along a Catmull-Rom curve from where it is through points.
  Tween Path(Transform& t, std::vector<Vector3> points, float duration, int resolution = 10);
  Tween PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  Tween PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
  Tween ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);
  Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);

  // Kills the tweens made for target (not tweens nested in sequences); returns how many.
  int KillTweensOf(const void* target, bool complete = false);
  int KillById(int id, bool complete = false);
  int KillById(std::string_view id, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const void* target) const;
  // Running tweens and sequences, not counting nested ones.
  int ActiveCount() const;

  // One frame; the world calls it in Phase::Tweens.
  void Update();

  // For tween kinds of other folders: puts a node under the manager's care.
  Tween Add(std::shared_ptr<detail::TweenNode> node, float duration);

 private:
  template <class T>
  Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration);
  template <class F>
  int KillWhere(F&& match, bool complete);

  World* world_;
  int hook_ = 0;
  Ease defaultEase_ = Ease::OutQuad;
  std::vector<std::shared_ptr<detail::TweenNode>> nodes_;
};

}  // namespace engine
