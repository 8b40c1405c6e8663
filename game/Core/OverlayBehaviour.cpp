/*
 * Slides an overlay between its home position and a point _distance below it, switching the object
 * and its backdrop on before the slide in and off after the slide out. Awake records the home
 * position that both directions work from. Show and Hide each kill the running tween before Slide
 * stores a new one in _tween, so two slides don't pull at the rectangle together.
 */
#include "Core/OverlayBehaviour.h"

#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void OverlayBehaviour::Awake() {
  _rt = GetComponent<engine::RectTransform>();
  if (auto* rt = _rt.Get()) _home = rt->anchoredPosition();
}

void OverlayBehaviour::Slide(engine::Vector2 to, float duration, engine::Ease ease) {
  engine::RectTransform* rt = _rt.Get();
  if (!rt) return;
  engine::Handle<engine::RectTransform> handle(rt);
  _tween = engine::TweenManager::Of(world())
               .To([handle] { return handle ? handle->anchoredPosition() : engine::Vector2(); },
                   [handle](engine::Vector2 v) {
                     if (auto* r = handle.Get()) r->setAnchoredPosition(v);
                   },
                   to, duration)
               .SetEase(ease)
               .SetLink(gameObject());
}

void OverlayBehaviour::Show() {
  _tween.Kill();
  // The first activation runs the creation step, which takes the home position.
  gameObject().SetActive(true);
  if (auto* bg = _bg.Get()) bg->SetActive(true);
  if (auto* rt = _rt.Get()) rt->setAnchoredPosition(_home - engine::Vector2(0, _distance));
  Slide(_home, _inDur, _inEase);
}

void OverlayBehaviour::Hide() {
  _tween.Kill();
  Slide(_home - engine::Vector2(0, _distance), _outDur, _outEase);
  // The callback runs after the slide, when the overlay may already be destroyed, so it holds a
  // handle and not a bare this.
  engine::Handle<OverlayBehaviour> self(this);
  _tween.OnComplete([self] {
    OverlayBehaviour* o = self.Get();
    if (!o) return;
    if (auto* bg = o->_bg.Get()) bg->SetActive(false);
    o->gameObject().SetActive(false);
    if (auto* rt = o->_rt.Get()) rt->setAnchoredPosition(o->_home);
  });
}

}  // namespace Quorvane
