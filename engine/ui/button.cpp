/*
 * Derives one state from the held and hover flags and from the interactable checks, then writes
 * that state's colour to the target graphic. Pointer handlers change a flag and re-tint at once.
 * The state is worked out afresh each time and not stored, so no copy of it can go stale.
 */
#include "engine/ui/button.h"

#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Button::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    auto* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    if (!g->interactable) return false;
    // This group's own flag has been tested by now; only the groups further up are left out.
    if (g->ignoreParentGroups) break;
  }
  return true;
}

Button::State Button::state() const {
  if (!IsInteractable()) return State::Disabled;
  if (down_) return State::Pressed;
  if (inside_) return State::Highlighted;
  return State::Normal;
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return gameObject().GetComponent<Graphic>();
}

void Button::ApplyTransition() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = Target();
  if (!g) return;
  switch (state()) {
    case State::Normal: g->setTint(colors.normal); break;
    case State::Highlighted: g->setTint(colors.highlighted); break;
    case State::Pressed: g->setTint(colors.pressed); break;
    case State::Disabled: g->setTint(colors.disabled); break;
  }
}

void Button::OnPointerDown(PointerEventData&) {
  down_ = true;
  ApplyTransition();
}

void Button::OnPointerUp(PointerEventData&) {
  down_ = false;
  ApplyTransition();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  ApplyTransition();
}

void Button::OnPointerExit(PointerEventData&) {
  inside_ = false;
  ApplyTransition();
}

void Button::OnDisable() {
  down_ = inside_ = false;
  // Written directly and not through state(), so the graphic is left in the normal colour whatever
  // the state is at this moment.
  if (Graphic* g = Target(); g && transition == Transition::ColorTint) g->setTint(colors.normal);
}

}  // namespace engine
