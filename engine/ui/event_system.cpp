/*
 * Turns one pointer sample per step into UI callbacks. A fed state takes the place of real input
 * for a single step. Process then handles hover, press, drag, release and scroll in that order, so
 * a press and release in the same sample still make a full click. The targets of a press or drag
 * live in data_ between steps, and that same object is handed to every handler.
 */
#include "engine/ui/event_system.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_system.h"

namespace engine {

namespace {
Object* ParentOf(Object* o) { return o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr; }
}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
  hook_ = world.AddPhaseHook(Phase::UIEvents, [this] { Step(); });
}

EventSystem::~EventSystem() { world_.RemovePhaseHook(hook_); }

EventSystem* EventSystem::current() {
  World* w = World::Current();
  return w ? w->FindService<EventSystem>() : nullptr;
}

PointerState EventSystem::ReadInput() {
  Input& in = world_.Service<Input>();
  return {in.mousePosition(), in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0),
          in.scrollAxis() * 10};
}

void EventSystem::Step() {
  PointerState s = fed_ ? *fed_ : ReadInput();
  fed_.reset();
  Process(s);
}

Object* EventSystem::RaycastTopmost(Vector2 screen) {
  CanvasSystem& canvases = world_.Service<CanvasSystem>();
  // The layouts are brought up to date first, so the ray meets the rectangles as they are now.
  canvases.UpdateCanvases();
  return canvases.Raycast(screen);
}

bool EventSystem::IsPointerOverUI() {
  // The answer is kept for the frame, and Process fills the same cache when it casts a ray.
  if (overFrame_ != world_.time().frameCount()) {
    Vector2 p = hasLast_ ? last_ : world_.Service<Input>().mousePosition();
    overUI_ = RaycastTopmost(p) != nullptr;
    overFrame_ = world_.time().frameCount();
  }
  return overUI_;
}

void EventSystem::Process(const PointerState& s) {
  if (!enabled) return;
  bool moved = !hasLast_ || s.position.x != last_.x || s.position.y != last_.y;
  data_.delta = hasLast_ ? s.position - last_ : Vector2{};
  data_.position = s.position;
  data_.used = false;
  last_ = s.position;
  hasLast_ = true;

  Object* hit = data_.pointerCurrentRaycast.Get();
  // A resting pointer keeps its last hit, which spares a layout pass and a raycast on idle frames.
  if (s.pressed || s.released || moved || s.wheel != 0) {
    hit = RaycastTopmost(s.position);
    data_.pointerCurrentRaycast = hit;
    overUI_ = hit != nullptr;
    overFrame_ = world_.time().frameCount();
    UpdateHover(hit);
  }

  if (s.pressed) Press(hit);

  if (pressing_ && data_.pointerDrag) {
    if (!data_.dragging &&
        (!data_.useDragThreshold ||
         (data_.position - data_.pressPosition).SqrMagnitude() >= float(pixelDragThreshold * pixelDragThreshold))) {
      data_.dragging = true;
      // Once a drag begins, the release no longer counts as a click.
      data_.eligibleForClick = false;
      Execute<IBeginDragHandler>(data_.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
      // A press target that is not the drag target lets go when the drag takes over.
      if (data_.pointerPress.Get() != data_.pointerDrag.Get()) {
        Execute<IPointerUpHandler>(data_.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
        data_.pointerPress = nullptr;
        data_.rawPointerPress = nullptr;
      }
    }
    if (data_.dragging && moved)
      Execute<IDragHandler>(data_.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data_); });
  }

  if (s.released && pressing_) Release(hit);

  if (s.wheel != 0 && hit) {
    data_.scrollDelta = {0, s.wheel};
    ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data_); });
    data_.scrollDelta = {};
  }
}

void EventSystem::Press(Object* hit) {
  data_.eligibleForClick = true;
  data_.delta = {};
  data_.dragging = false;
  data_.useDragThreshold = true;
  data_.pressPosition = data_.position;
  Object* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  // When nothing takes the press itself, the object that would take the click is remembered, so
  // that Release can match it.
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
  data_.pointerPress = pressed;
  data_.rawPointerPress = hit;
  data_.pointerDrag = GetEventHandler<IDragHandler>(hit);
  if (data_.pointerDrag)
    Execute<IInitializePotentialDragHandler>(data_.pointerDrag.Get(),
                                             [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
  pressing_ = true;
}

void EventSystem::Release(Object* hit) {
  Object* press = data_.pointerPress.Get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  // A click needs the release to lead to the same object as the press. Pressing one button and
  // letting go over another clicks neither.
  if (press && data_.eligibleForClick && press == GetEventHandler<IPointerClickHandler>(hit)) {
    ++data_.clickCount;
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  }
  if (data_.pointerDrag && data_.dragging) {
    // The drop target hears first, while the drag data is still in place; the drag's end follows
    // and then everything is cleared.
    ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(data_); });
    Execute<IEndDragHandler>(data_.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  }
  data_.pointerPress = nullptr;
  data_.rawPointerPress = nullptr;
  data_.pointerDrag = nullptr;
  data_.dragging = false;
  data_.eligibleForClick = false;
  pressing_ = false;
}

void EventSystem::UpdateHover(Object* hit) {
  Object* old = data_.pointerEnter.Get();
  if (old == hit) return;
  // Ancestors shared by the old and new hit get neither call. Moving between two buttons of one
  // panel exits the first and enters the second, and the panel notices nothing.
  Object* common = nullptr;
  for (Object* a = old; a && !common; a = ParentOf(a))
    if (hit && (hit == a || hit->transform().IsChildOf(a->transform()))) common = a;
  for (Object* a = old; a && a != common; a = ParentOf(a))
    Execute<IPointerExitHandler>(a, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
  // Set between the two loops, so exit handlers still see the old object and enter handlers the
  // new one.
  data_.pointerEnter = hit;
  for (Object* a = hit; a && a != common; a = ParentOf(a))
    Execute<IPointerEnterHandler>(a, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
}

}  // namespace engine
