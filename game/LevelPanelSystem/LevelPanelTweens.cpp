/*
 * Starts the tweens that reveal the end screen's parts. The methods activate the part, set its
 * starting look and leave the rest to the tween manager, so they return before the motion is over.
 * The lambdas hold handles, as they run after the call, and the tweens are linked to the object
 * they change.
 */
#include "LevelPanelSystem/LevelPanelTweens.h"

#include "LevelPanelSystem/EndAnimation.h"
#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void LevelPanelTweens::Dim(engine::Object& background) {
  background.SetActive(true);
  engine::Image* image = background.GetComponent<engine::Image>();
  // Without an image the object is shown but nothing fades.
  if (!image) return;
  engine::Handle<engine::Image> target(image);
  image->setAlpha(0);
  engine::TweenManager::Of(background.world())
      .To([target] { return target ? target->alpha() : 0.85f; },
          [target](float a) {
            if (target) target->setAlpha(a);
          },
          0.85f, 0.5f)
      .SetLink(background);
}

void LevelPanelTweens::PopIn(engine::RectTransform& rect, float delay) {
  rect.gameObject().SetActive(true);
  engine::Transform& t = rect.transform();
  // The delay holds back only the tween, so zero scale keeps the active object unseen until then.
  t.setLocalScale(engine::Vector3::Zero());
  auto& tweens = engine::TweenManager::Of(rect.world());
  engine::Sequence seq = tweens.NewSequence();
  seq.Append(tweens.Scale(t, 1.2f, 0.35f).SetEase(engine::Ease::OutBack));
  seq.Append(tweens.Scale(t, 1.0f, 0.18f).SetEase(engine::Ease::OutQuad));
  seq.SetDelay(delay).SetLink(rect.gameObject());
}

void LevelPanelTweens::Picture(engine::RectTransform& rect) {
  // PopIn comes first because it activates the picture, which lets EndAnimation take its landing
  // place. Its scaling ends after 0.35 + 0.18 = 0.53 seconds, before the squash that follows the
  // default 0.6 second fall; a dropDuration below 0.53 would make the two scale tweens overlap.
  PopIn(rect, 0);
  if (EndAnimation* drop = rect.gameObject().GetComponent<EndAnimation>()) drop->PlayAnimation();
}

void LevelPanelTweens::FadeIn(engine::CanvasGroup& group, float delay) {
  group.gameObject().SetActive(true);
  // A line with delay 0.72 is active but transparent until then, and full at 0.97 seconds.
  group.setAlpha(0);
  engine::Handle<engine::CanvasGroup> target(&group);
  engine::TweenManager::Of(group.world())
      .To([target] { return target ? target->alpha() : 1.0f; },
          [target](float a) {
            if (target) target->setAlpha(a);
          },
          1.0f, 0.25f)
      .SetDelay(delay)
      .SetLink(group.gameObject());
}

void LevelPanelTweens::PopButton(engine::RectTransform& rect, float firstPause) {
  rect.gameObject().SetActive(true);
  engine::Transform& t = rect.transform();
  auto& tweens = engine::TweenManager::Of(rect.world());
  // Tweens still running on the button would fight the new ones over scale, tilt and position.
  tweens.KillTweensOf(&t);
  tweens.KillTweensOf(&rect);
  t.setLocalScale(engine::Vector3::Zero());
  t.setLocalRotation(engine::Quaternion::Euler({0, 0, 10}));
  engine::Handle<engine::RectTransform> target(&rect);
  engine::Tween punch = tweens
                            .Punch([target] { return target ? target->anchoredPosition() : engine::Vector2{}; },
                                   [target](engine::Vector2 p) {
                                     if (target) target->setAnchoredPosition(p);
                                   },
                                   engine::Vector2{0, 18}, 0.35f, 8, 0.65f)
                            .SetEase(engine::Ease::OutQuad);
  // With a pause of 0.27 the spring runs to 0.59, the stretch to 0.71, the punch to 0.94 and the
  // last scale to 1.08 seconds.
  engine::Sequence seq = tweens.NewSequence();
  seq.AppendInterval(firstPause);
  seq.Append(tweens.Scale(t, 1.07f, 0.32f).SetEase(engine::Ease::OutBack, 1.6f));
  seq.Join(tweens.LocalRotateZ(t, 0, 0.32f).SetEase(engine::Ease::OutQuad));
  seq.Append(tweens.Scale(t, engine::Vector3{0.98f, 1.06f, 1}, 0.12f).SetEase(engine::Ease::OutQuad));
  seq.Join(punch);
  // Appended after the longer punch has ended.
  seq.Append(tweens.Scale(t, 1.0f, 0.14f).SetEase(engine::Ease::OutQuad));
  seq.SetUpdate(true).SetLink(rect.gameObject());
}

}  // namespace Quorvane
