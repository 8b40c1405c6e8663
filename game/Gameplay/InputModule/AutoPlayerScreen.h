#pragma once
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class Button;
class RectTransform;
class World;
}  // namespace engine

namespace Quorvane {

// What the automated player sees of the UI: the buttons a finger could press right now.
class AutoPlayerScreen {
 public:
  struct Pressable {
    engine::Button* button = nullptr;
    engine::Vector2 centre;  // screen pixels
  };

  // Every button that takes a press at its centre: live, interactable, on the screen and the
  // topmost thing there, in scene order.
  static std::vector<Pressable> Buttons(engine::World& world);
  // The first one whose object has this name.
  static const Pressable* Named(const std::vector<Pressable>& buttons, std::string_view name);
  // The first one with a shown child of this name (a guide's hand pointing at it).
  static const Pressable* Marked(const std::vector<Pressable>& buttons, std::string_view child);
  // The centre of a rectangle of an overlay canvas, in screen pixels.
  static engine::Vector2 Centre(const engine::RectTransform& rect);
  static bool OnScreen(engine::World& world, engine::Vector2 point);
};

}  // namespace Quorvane
