/*
 * Turns queued raw events into input state that holds still for a frame. The input phase hook runs
 * BeginFrame, which clears the one-frame flags, retires finished touches and then applies the
 * queue in order. A press and release queued together therefore show in the same frame as down and
 * up, with held already false.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

Input::Input(World& world) : world_(&world) {
  hook_ = world.AddPhaseHook(Phase::Input, [this] { BeginFrame(); });
}

Input::~Input() { world_->RemovePhaseHook(hook_); }

float Input::GetAxis(const std::string& name) const {
  return name == "Mouse ScrollWheel" ? scrollAxis() : 0.0f;
}

void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  keyDown_.fill(false);
  keyUp_.fill(false);
  wheel_ = 0;
  // Touches that ended last frame are gone; the rest stand still until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Swapping leaves queue_ empty, so whatever is queued from here on waits for the next frame.
  std::vector<InputEvent> events;
  events.swap(queue_);
  for (const InputEvent& e : events) Apply(e);
}

void Input::Apply(const InputEvent& e) {
  // The result points into touches_ and is good only until that vector next changes.
  auto touch = [&](int id) -> Touch* {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; });
    return it == touches_.end() ? nullptr : &*it;
  };
  switch (e.kind) {
    case InputEvent::PointerMove:
      pointer_ = e.position;
      break;
    case InputEvent::PointerDown:
      pointer_ = e.position;
      // Other buttons still move the pointer but set no flag.
      if (Valid(e.button)) {
        down_[e.button] = true;
        held_[e.button] = true;
      }
      break;
    case InputEvent::PointerUp:
      pointer_ = e.position;
      if (Valid(e.button)) {
        up_[e.button] = true;
        held_[e.button] = false;
      }
      break;
    case InputEvent::TouchDown:
      // A finger that is still listed restarts its entry, so no id appears twice.
      if (Touch* t = touch(e.fingerId)) {
        t->deltaPosition = e.position - t->position;
        t->position = e.position;
        t->phase = TouchPhase::Began;
      } else {
        touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
      }
      break;
    case InputEvent::TouchMove:
      if (Touch* t = touch(e.fingerId)) {
        // Deltas add up within a frame: moves from x = 10 to 14 to 20 give 10.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // Began wins over Moved, so a finger that lands and slides within one frame is still seen
        // as new.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      }
      break;
    case InputEvent::TouchUp:
      if (Touch* t = touch(e.fingerId)) {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = TouchPhase::Ended;
      }
      break;
    case InputEvent::KeyDown: {
      // The key indexes the arrays directly, so it has to be below KeyCode::Count; None has a slot
      // of its own.
      int k = static_cast<int>(e.key);
      // A repeated down while the key is held does not count as a new press.
      if (!keyHeld_[k]) keyDown_[k] = true;
      keyHeld_[k] = true;
      break;
    }
    case InputEvent::KeyUp: {
      int k = static_cast<int>(e.key);
      keyUp_[k] = true;
      keyHeld_[k] = false;
      break;
    }
    case InputEvent::Wheel:
      wheel_ += e.wheel;
      break;
  }
}

}  // namespace engine
