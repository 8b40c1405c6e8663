#pragma once
#include <optional>
#include <vector>

#include "engine/core/life.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class World;

// The pointer as the UI sees it during one event.
struct PointerEventData {
  int pointerId = -1;  // -1: the primary pointer (mouse or first touch)
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // since the last frame
  Vector2 pressPosition;  // where the press began
  Vector2 scrollDelta;    // wheel notches this frame
  Handle<Object> pointerPress;      // the object that took the press (gets up and click)
  Handle<Object> rawPointerPress;   // the object hit at the press
  Handle<Object> pointerDrag;       // the object that takes the drag
  Handle<Object> pointerEnter;      // the object under the pointer
  Handle<Object> pointerCurrentRaycast;  // hit this frame
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  bool used = false;

  Object* press() const { return pointerPress.Get(); }
  void Use() { used = true; }
};

// Handlers: a component that implements one receives the event when its object (or the nearest
// descendant that was hit without a handler of its own) is the target.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& e) = 0;
};

// The primary pointer for one frame.
struct PointerState {
  Vector2 position;
  bool pressed = false;   // went down this frame
  bool held = false;      // is down
  bool released = false;  // went up this frame
  float wheel = 0;        // notches this frame
};

// Pointer events for the UI, a World service hooked in Phase::UIEvents. Each frame it reads the
// primary pointer from the Input service (or the state fed for the frame), hit-tests the canvases
// (highest sorting order first, then the last drawn element first) and delivers down, up, click,
// enter/exit, begin-drag, drag, end-drag, drop and scroll.
// - A handler event goes to every live handler component on the nearest object, from the hit one up,
//   that has one.
// - Up and click go to the object that took the down, wherever the pointer is released; the click
//   only when released over it and no drag began.
// - A drag begins once the pointer moved pixelDragThreshold from the press; the press target then
//   gets its up at once if it is not the drag target.
class EventSystem {
 public:
  explicit EventSystem(World& world);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The world of this process's event system (null when there is none).
  static EventSystem* current();

  int pixelDragThreshold = 5;
  bool enabled = true;

  // Feeds the pointer for the next UIEvents step instead of the Input service.
  void Feed(const PointerState& state) { fed_ = state; }
  // Runs one frame of pointer processing now.
  void Process(const PointerState& state);

  // Whether the pointer (now) is over a UI element that takes rays.
  bool IsPointerOverUI();
  bool IsPointerOverGameObject() { return IsPointerOverUI(); }
  // The topmost UI object that takes rays at a screen point, or null.
  Object* RaycastTopmost(Vector2 screen);

  const PointerEventData& pointer() const { return data_; }

  // Nearest object from o up whose live components handle T.
  template <class T>
  static Object* GetEventHandler(Object* o);
  // Calls fn on every live T of o; whether there was one.
  template <class T, class F>
  static bool Execute(Object* o, F&& fn);
  // Execute on the nearest handler from o up; that object, or null.
  template <class T, class F>
  static Object* ExecuteHierarchy(Object* o, F&& fn) {
    Object* target = GetEventHandler<T>(o);
    if (target) Execute<T>(target, fn);
    return target;
  }

 private:
  void Step();
  PointerState ReadInput();
  void Press(Object* hit);
  void Release(Object* hit);
  void UpdateHover(Object* hit);

  World& world_;
  int hook_ = 0;
  std::optional<PointerState> fed_;
  PointerEventData data_;
  bool pressing_ = false;
  bool hasLast_ = false;
  Vector2 last_;
  int64_t overFrame_ = -1;
  bool overUI_ = false;
};

template <class T>
Object* EventSystem::GetEventHandler(Object* o) {
  for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (auto* h = dynamic_cast<T*>(c.get()); h && c->isActiveAndEnabled()) return o;
  }
  return nullptr;
}

template <class T, class F>
bool EventSystem::Execute(Object* o, F&& fn) {
  if (!o) return false;
  std::vector<Handle<Component>> targets;
  for (auto& c : o->components())
    if (dynamic_cast<T*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
  for (auto& h : targets)
    if (Component* c = h.Get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<T*>(c));
  return !targets.empty();
}

}  // namespace engine
