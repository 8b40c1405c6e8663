/*
 * Moves the result picture through a fall, a squash, a pause and a rise. Awake takes the laid-out
 * position as the landing place and lifts the picture one screen height above it, so it has to run
 * before PlayAnimation. PlayAnimation tweens to the stored place and reports the end through
 * OnEndAnimationCompleted.
 */
#include "LevelPanelSystem/EndAnimation.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {

// Without a camera the picture still starts a tall phone screen above its place.
float ScreenHeight(engine::World& world) {
  engine::Camera* camera = engine::Camera::main(world);
  return static_cast<float>(camera ? camera->pixelHeight() : 1920);
}

}  // namespace

void EndAnimation::Awake() {
  if (!_image) _image = GetComponent<engine::RectTransform>();
  engine::RectTransform* image = _image.Get();
  if (!image) return;
  _targetPos = image->anchoredPosition();
  // With the picture laid out at y 420 and no camera, it starts at 420 + 1920 = 2340.
  _startPos = _targetPos + engine::Vector2{0, ScreenHeight(world())};
  image->setAnchoredPosition(_startPos);
  image->transform().setLocalScale(engine::Vector3::One());
}

void EndAnimation::PlayAnimation() {
  engine::RectTransform* image = _image.Get();
  if (!image) return;
  _seq.Kill();
  // The tween's lambdas outlive this call, so they hold a handle that can be tested, not the raw
  // pointer.
  engine::Handle<engine::RectTransform> target(image);
  auto move = [&](engine::Vector2 to, float duration) {
    return engine::TweenManager::Of(world()).To(
        [target] { return target ? target->anchoredPosition() : engine::Vector2{}; },
        [target](engine::Vector2 p) {
          if (target) target->setAnchoredPosition(p);
        },
        to, duration);
  };
  engine::Transform& t = image->transform();
  auto& tweens = engine::TweenManager::Of(world());
  // With the default durations the callback comes after 0.6 + 0.2 + 0.2 + 0.5 + 0.6 = 2.1 seconds.
  _seq = tweens.NewSequence();
  _seq.Append(move(_targetPos, dropDuration).SetEase(engine::Ease::InBounce));
  _seq.Append(tweens.Scale(t, engine::Vector3{1.2f, 0.7f, 1}, squashDuration).SetEase(engine::Ease::OutQuad));
  _seq.Append(tweens.Scale(t, engine::Vector3::One(), squashDuration).SetEase(engine::Ease::OutBounce));
  _seq.AppendInterval(waitDuration);
  _seq.Append(move(_targetPos + engine::Vector2{0, moveUpDistance}, moveUpDuration).SetEase(engine::Ease::InOutQuad));
  _seq.AppendCallback([this] {
    if (OnEndAnimationCompleted) OnEndAnimationCompleted();
  });
  // The callback captures this, so the sequence is tied to the object's life.
  _seq.SetLink(gameObject());
}

}  // namespace Quorvane
