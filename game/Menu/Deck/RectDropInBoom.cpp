/*
 * Plays a drop-in as one tween sequence of scale, tilt and fade on a single target. Awake picks
 * the target and stores its rest pose, which Restore writes back before a new run, at its end and
 * when the component is disabled, so an interrupted run leaves nothing behind.
 */
#include "Menu/Deck/RectDropInBoom.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void RectDropInBoom::Awake() {
  // A target that is already set wins; next comes the child AnimPivot, then the component's own
  // rect.
  if (!animTarget) {
    engine::Transform* pivot = transform().Find("AnimPivot");
    engine::RectTransform* rect = pivot ? pivot->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    animTarget = rect ? rect : GetComponent<engine::RectTransform>();
  }
  engine::RectTransform* target = animTarget.Get();
  if (!target) return;
  if (!canvasGroup && fadeIn) canvasGroup = target->gameObject().GetComponent<engine::CanvasGroup>();
  _baseScale = target->transform().localScale();
  _baseRot = target->transform().localRotation();
  if (fadeIn && !canvasGroup) canvasGroup = &target->gameObject().AddComponent<engine::CanvasGroup>();
}

void RectDropInBoom::OnDisable() {
  _seq.Kill();
  Restore();
}

void RectDropInBoom::Restore() {
  if (engine::RectTransform* target = animTarget.Get()) {
    target->transform().setLocalScale(_baseScale);
    target->transform().setLocalRotation(_baseRot);
  }
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->setAlpha(1);
}

void RectDropInBoom::Play(std::function<void()> onComplete) {
  _seq.Kill(true);
  Restore();
  engine::RectTransform* target = animTarget.Get();
  if (!target) {
    // The callback still runs without a target, so a caller waiting for the end is not left
    // hanging.
    if (onComplete) onComplete();
    return;
  }
  engine::Transform& t = target->transform();
  t.setLocalScale(engine::Vector3::One() * startScale);
  bool flip = randomTiltSign && world().random().Value() < 0.5f;
  t.setLocalRotation(engine::Quaternion::Euler({0, 0, flip ? -startTiltDeg : startTiltDeg}));
  engine::CanvasGroup* group = fadeIn ? canvasGroup.Get() : nullptr;
  if (group) group->setAlpha(0);

  auto& tweens = engine::TweenManager::Of(world());
  _seq = tweens.NewSequence();
  _seq.Append(tweens.Scale(t, 1.02f, approachDuration).SetEase(engine::Ease::OutCubic));
  // Tilt and fade run beside the approach and end before it: with 0.28 seconds, at 0.252 and
  // 0.224.
  _seq.Join(tweens.LocalRotateZ(t, 0, 0.9f * approachDuration).SetEase(engine::Ease::OutQuad));
  if (group) {
    engine::Handle<engine::CanvasGroup> g(group);
    _seq.Join(tweens.To([g] { return g ? g->alpha() : 1.0f; },
                        [g](float a) {
                          if (g) g->setAlpha(a);
                        },
                        1.0f, 0.8f * approachDuration));
  }
  // With impactSquash 0.1 the card becomes 1.1 wide and 0.9 high.
  _seq.Append(tweens.Scale(t, engine::Vector3{1 + impactSquash, 1 - impactSquash, 1}, squashDuration)
                  .SetEase(engine::Ease::OutQuad));
  _seq.Append(tweens.Scale(t, engine::Vector3{1.01f, 1.01f, 1}, reboundDuration).SetEase(engine::Ease::OutQuad));
  _seq.Append(tweens.Scale(t, engine::Vector3{1, 1, 1}, settleDuration).SetEase(engine::Ease::InOutQuad));
  engine::Handle<RectDropInBoom> self(this);
  _seq.SetLink(gameObject()).OnComplete([self, onComplete = std::move(onComplete)] {
    // The tweens end at scale 1 and no tilt, so a target whose rest pose differs needs this last
    // step.
    if (RectDropInBoom* me = self.Get()) me->Restore();
    if (onComplete) onComplete();
  });
}

}  // namespace Quorvane
