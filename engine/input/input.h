#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class World;

enum class KeyCode {
  None, Escape, Space, Return, Backspace, Tab, Up, Down, Left, Right,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, Plus, Minus, Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// One thing the platform (or a script) reports between frames. Positions are screen pixels, origin
// bottom-left, y up.
struct InputEvent {
  enum Kind { PointerMove, PointerDown, PointerUp, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp, Wheel } kind;
  Vector2 position;
  int button = 0;      // mouse button, 0 = primary
  int fingerId = 0;    // touches
  KeyCode key = KeyCode::None;
  float wheel = 0;     // notches, positive away from the user
};

// Pointer, touches, keys and wheel as seen by this frame. Events queued between frames are applied in
// the input step at the start of the next frame.
class Input {
 public:
  explicit Input(World& world);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Primary pointer: the mouse, or the first touch.
  Vector2 mousePosition() const { return pointer_; }
  bool GetMouseButtonDown(int button) const { return Valid(button) && down_[button]; }
  bool GetMouseButton(int button) const { return Valid(button) && held_[button]; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && up_[button]; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }

  bool GetKeyDown(KeyCode k) const { return keyDown_[static_cast<int>(k)]; }
  bool GetKey(KeyCode k) const { return keyHeld_[static_cast<int>(k)]; }
  bool GetKeyUp(KeyCode k) const { return keyUp_[static_cast<int>(k)]; }

  // The scroll-wheel axis: ±0.1 per notch this frame.
  float scrollAxis() const { return wheel_ * 0.1f; }
  // By axis name, for code written against named axes ("Mouse ScrollWheel").
  float GetAxis(const std::string& name) const;

  // Feeding: the platform layer or a test script.
  void Queue(const InputEvent& e) { queue_.push_back(e); }
  void PointerDown(Vector2 p, int button = 0) { Queue({InputEvent::PointerDown, p, button}); }
  void PointerMove(Vector2 p) { Queue({InputEvent::PointerMove, p}); }
  void PointerUp(Vector2 p, int button = 0) { Queue({InputEvent::PointerUp, p, button}); }
  void TouchDown(int finger, Vector2 p) { Queue({InputEvent::TouchDown, p, 0, finger}); }
  void TouchMove(int finger, Vector2 p) { Queue({InputEvent::TouchMove, p, 0, finger}); }
  void TouchUp(int finger, Vector2 p) { Queue({InputEvent::TouchUp, p, 0, finger}); }
  void Key(KeyCode k, bool down) { Queue({down ? InputEvent::KeyDown : InputEvent::KeyUp, {}, 0, 0, k}); }
  void Wheel(float notches) { Queue({InputEvent::Wheel, {}, 0, 0, KeyCode::None, notches}); }

  // Applies the queued events as this frame's input; the world calls it first thing each frame.
  void BeginFrame();

 private:
  static constexpr int kButtons = 3;
  static bool Valid(int b) { return b >= 0 && b < kButtons; }
  void Apply(const InputEvent& e);

  World* world_;
  int hook_ = 0;
  std::vector<InputEvent> queue_;
  Vector2 pointer_;
  std::array<bool, kButtons> down_{}, held_{}, up_{};
  std::vector<Touch> touches_;
  std::array<bool, static_cast<int>(KeyCode::Count)> keyDown_{}, keyHeld_{}, keyUp_{};
  float wheel_ = 0;
};

}  // namespace engine
