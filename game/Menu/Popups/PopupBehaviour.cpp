/*
 * Shows a popup by scaling it from zero past its final size and back, and hides it by deactivating
 * it with its background.
 */
#include "Menu/Popups/PopupBehaviour.h"

#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"

namespace Quorvane {

void PopupBehaviour::Show() {
  // Stops a first stage still running from an earlier Show before the scale is reset.
  _tween.Kill();
  gameObject().SetActive(true);
  if (auto* bg = _bg.Get()) bg->SetActive(true);
  engine::Transform& t = transform();
  t.setLocalScale(engine::Vector3::Zero());
  auto& tweens = engine::TweenManager::Of(world());
  engine::Handle<engine::Object> self(gameObject());
  float downScale = _sequenceDownScale, downDuration = _sequenceDownDuration;
  // The callback holds a handle and copied numbers instead of this, so it does nothing once the
  // object is gone.
  _tween = tweens.Scale(t, _sequenceUpScale, _sequenceUpDuration).SetLink(gameObject()).OnComplete([self, downScale, downDuration] {
    if (engine::Object* o = self.Get())
      engine::TweenManager::Of(o->world()).Scale(o->transform(), downScale, downDuration).SetLink(*o);
  });
}

void PopupBehaviour::Hide() {
  if (auto* bg = _bg.Get()) bg->SetActive(false);
  gameObject().SetActive(false);
}

}  // namespace Quorvane
