#pragma once
#include <string>

#include "Menu/Common/ButtonClick.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// The menus' buttons with their press feedback: a shrink while held, the click sound and a light tap.
class MenuButtons {
 public:
  // The fill of an upgrade button the player cannot pay for.
  static constexpr engine::Color kUnaffordable{0.38f, 0.41f, 0.47f};

  // The configurable feedback; with an idle type the button also pulses while untouched.
  static engine::Button& Pressable(engine::RectTransform& rt,
                                   ButtonClick::ButtonAnimationType idle = ButtonClick::ButtonAnimationType::None);
  // The fixed feedback of cards.
  static engine::Button& CardPress(engine::RectTransform& rt);
  // A rounded button with a centred label.
  static engine::Button& TextButton(engine::RectTransform& parent, const std::string& name, const std::string& label,
                                    engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                                    engine::Color color);
};

}  // namespace Quorvane
