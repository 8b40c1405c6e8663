#pragma once
#include "engine/core/life.h"
#include "engine/math/color.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;

// A pressable element: onClick runs on a click while interactable. interactable is separate from the
// component's enabled flag; canvas groups above can also make it non-interactable. With the colour
// tint transition the target graphic (by default the object's first graphic) is tinted by state.
class Button : public UIBehaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint };
  struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // The own flag, the component being live, and every canvas group up to one that ignores its parents.
  bool IsInteractable() const;

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Handle<Graphic> targetGraphic;

  UiEvent<> onClick;

  State state() const;
  // Writes the state's tint into the target graphic; the canvas update calls it.
  void ApplyTransition();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnDisable() override;

 private:
  Graphic* Target() const;
  bool interactable_ = true;
  bool down_ = false;
  bool inside_ = false;
};

}  // namespace engine
