/*
 * Answers where a canvas stands in its tree and how large its units are, and ties its life to the
 * canvas system. The scale always comes from the root: a nested canvas passes the question up, and
 * the root asks its scaler, or uses 1 without a live one. Enabling registers a canvas and places a
 * root at once, without waiting for the next update.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"

namespace engine {

float CanvasScaler::ComputeScale(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  float m = matchWidthOrHeight < 0 ? 0 : (matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight);
  // Blending the logarithms makes doubling and halving weigh the same. With a 1080 x 1920
  // reference and a 2160 x 1920 screen, w is 1 and h is 0, so a match of 0.5 gives 2^0.5, about
  // 1.41.
  return std::exp2(w + (h - w) * m);
}

void CanvasScaler::OnEnable() {
  if (auto* c = GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas())
    world().Service<CanvasSystem>().PlaceRoot(*c);
}

bool Canvas::isRootCanvas() const {
  Transform* p = transform().parent();
  return !p || !p->gameObject().GetComponentInParent<Canvas>(true);
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  // The walk does not stop at the first canvas found, so the outermost one wins.
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* c = p->gameObject().GetComponent<Canvas>()) root = c;
  return *root;
}

bool Canvas::drawsItself() const { return overrideSorting || isRootCanvas(); }

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas().scaleFactor();
  auto* scaler = GetComponent<CanvasScaler>();
  if (!scaler || !scaler->isActiveAndEnabled()) return 1;
  return scaler->ComputeScale(world().Service<CanvasSystem>().screenSize());
}

void Canvas::ForceUpdateCanvases() {
  if (World* w = World::Current()) ForceUpdateCanvases(*w);
}

void Canvas::ForceUpdateCanvases(World& world) { world.Service<CanvasSystem>().UpdateCanvases(); }

void Canvas::OnEnable() {
  world().Service<CanvasSystem>().Register(*this);
  world().Service<EventSystem>();
  if (isRootCanvas()) world().Service<CanvasSystem>().PlaceRoot(*this);
}

void Canvas::OnDisable() {
  if (auto* s = world().FindService<CanvasSystem>()) s->Unregister(*this);
}

}  // namespace engine
