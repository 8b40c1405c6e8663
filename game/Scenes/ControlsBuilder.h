#pragma once
#include <functional>
#include <string>

#include "engine/core/life.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace Quorvane {

class SoundSettingsPopup;

// The popups, icon buttons and switches the menu and the battle screens share.
class ControlsBuilder {
 public:
  // A small dark square button with a white icon, such as the settings gear.
  static engine::Button& IconButton(engine::RectTransform& parent, const std::string& name, const std::string& icon,
                                    engine::Vector2 anchor, engine::Vector2 pos);
  // A switch: track image with a knob that slides between -35 and +35.
  static void Switch(engine::RectTransform& parent, const std::string& name, float y, engine::Handle<engine::Image>& bg,
                     engine::Handle<engine::RectTransform>& knob, std::function<void()> onPress);
  // A popup's panel with its title over a full-screen dimmer; hidden once its parts are in place.
  struct Popup {
    engine::RectTransform* dim = nullptr;
    engine::RectTransform* root = nullptr;
    void Hide() const;
  };
  static Popup PopupPanel(engine::RectTransform& canvas, const std::string& name, const std::string& title,
                          engine::Vector2 size);
  // The music, sound and vibration switches with their pictures, and the close button.
  static void SoundSwitches(engine::RectTransform& root, SoundSettingsPopup& popup);
};

}  // namespace Quorvane
