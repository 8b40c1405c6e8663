/*
 * Places a UI particle burst, switches its object on and hides it again after _disableTime. One
 * Play moves the object over a target's centre, the other gives the burst a fixed anchored
 * position. Both finish by starting HideAfterDelay with a token from _cts, which OnEnable replaces
 * and OnDestroy cancels.
 */
#include "Core/UIParticle.h"

#include "engine/async/waits.h"
#include "engine/core/object.h"
#include "engine/fx/ui_particle_burst.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

void UIParticle::OnEnable() {
  _canvas = gameObject().GetComponentInParent<engine::Canvas>();
  // Replacing the source cancels the hide the last one had pending.
  _cts = engine::CancellationSource{};
}

void UIParticle::OnDestroy() { _cts.Cancel(); }

void UIParticle::TakeParticles() {
  if (!_particles) _particles = GetComponent<engine::UIParticleBurst>();
}

engine::Task<> UIParticle::HideAfterDelay(engine::CancellationToken token) {
  co_await engine::Delay(_disableTime, token);
  gameObject().SetActive(false);
}

void UIParticle::Play(const engine::RectTransform& target) {
  TakeParticles();
  engine::Canvas* canvas = _canvas.Get();
  // An overlay canvas is converted with a null camera. Both conversions below must get this same
  // camera, or the local point would not match the screen point.
  const engine::Camera* camera = canvas && canvas->renderMode != engine::Canvas::RenderMode::ScreenSpaceOverlay
                                     ? canvas->worldCamera.Get()
                                     : nullptr;
  engine::Rect r = target.rect();
  // The rectangle's centre, whatever its pivot: xMin -20 and width 100 give a local x of 30.
  engine::Vector3 world = target.transform().TransformPoint({r.xMin() + r.width * 0.5f, r.yMin() + r.height * 0.5f, 0});
  engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera, world);
  auto* self = GetComponent<engine::RectTransform>();
  engine::RectTransform* parent = self ? self->parentRect() : nullptr;
  engine::Vector2 local;
  if (self && parent && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screen, camera, local))
    self->setAnchoredPosition(local);
  gameObject().SetActive(true);
  if (engine::UIParticleBurst* burst = _particles.Get()) {
    burst->transform().setPosition(target.transform().position());
    burst->Play();
  }
  // The token is taken after SetActive, because activation can run OnEnable and replace the
  // source; an earlier token would belong to the cancelled one.
  HideAfterDelay(_cts.Token());
}

void UIParticle::Play() {
  TakeParticles();
  gameObject().SetActive(true);
  if (engine::UIParticleBurst* burst = _particles.Get()) {
    if (auto* rt = burst->GetComponent<engine::RectTransform>()) rt->setAnchoredPosition({0, 45});
    burst->Play();
  }
  HideAfterDelay(_cts.Token());
}

}  // namespace Quorvane
