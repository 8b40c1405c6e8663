/*
 * Builds the controls that several screens share from UiFactory rects, images and labels, with
 * presses wired through MenuButtons. The builders keep no state of their own: results go back as a
 * return value or through the caller's handles. PopupPanel leaves its panel active, so a caller
 * adds the contents first and then calls Hide. SoundSwitches works on a popup component that
 * already exists, filling its sprite fields and letting Switch fill its image and knob handles.
 */
#include "Scenes/ControlsBuilder.h"

#include "Core/UI/UiFactory.h"
#include "Menu/Popups/SoundSettingsPopup.h"
#include "Scenes/MenuButtons.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

engine::Button& ControlsBuilder::IconButton(engine::RectTransform& parent, const std::string& name,
                                            const std::string& icon, engine::Vector2 anchor, engine::Vector2 pos) {
  auto& rt = UiFactory::Rect(parent, name, anchor, pos, {96, 96});
  UiFactory::Image(rt, engine::Color::FromBytes(12, 18, 32, 220), UiFactory::Rounded(rt, 30));
  auto& mark = UiFactory::Rect(rt, "Icon", {0.5f, 0.5f}, {0, 0}, {70, 70});
  // The icon ignores the pointer so that a press on it lands on the button's own rect below.
  UiFactory::Image(mark, engine::Color::White(), UiFactory::Icon(mark, icon)).raycastTarget = false;
  return MenuButtons::Pressable(rt);
}

// bg and knob are outputs: the caller's handles are overwritten with the track image and the
// knob's rect.
void ControlsBuilder::Switch(engine::RectTransform& parent, const std::string& name, float y,
                             engine::Handle<engine::Image>& bg, engine::Handle<engine::RectTransform>& knob,
                             std::function<void()> onPress) {
  UiFactory::Label(UiFactory::Rect(parent, name + "Label", {0.5f, 0.5f}, {-150, y}, {360, 80}), name, 44,
                   engine::Color::White(), engine::TextAnchor::MiddleLeft, true);
  auto& track = UiFactory::Rect(parent, name, {0.5f, 0.5f}, {220, y}, {150, 76});
  bg = &UiFactory::Image(track, engine::Color::FromBytes(80, 110, 160), UiFactory::Rounded(track, 38));
  MenuButtons::Pressable(track).onClick.AddListener(std::move(onPress));
  // The knob starts at the -35 end. The track's half width is 75 and the knob's is 32, so at
  // either end 75 - (35 + 32) = 8 units of track stay visible.
  auto& handle = UiFactory::Rect(track, "Knob", {0.5f, 0.5f}, {-35, 0}, {64, 64});
  UiFactory::Image(handle, engine::Color::White(), UiFactory::Icon(handle, "circle")).raycastTarget = false;
  knob = &handle;
}

ControlsBuilder::Popup ControlsBuilder::PopupPanel(engine::RectTransform& canvas, const std::string& name,
                                                   const std::string& title, engine::Vector2 size) {
  // The dimmer is made before the panel so that it lies under it on the same canvas.
  auto& dim = UiFactory::Stretch(canvas, name + "Bg");
  UiFactory::Image(dim, engine::Color::FromBytes(0, 0, 0, 170));
  auto& root = UiFactory::Rect(canvas, name, {0.5f, 0.5f}, {0, 0}, size);
  UiFactory::Image(root, engine::Color::FromBytes(28, 44, 84), UiFactory::Rounded(root, 40));
  UiFactory::Label(UiFactory::Rect(root, "Title", {0.5f, 1.0f}, {0, -80}, {700, 90}), title, 60,
                   engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  return {&dim, &root};
}

// The dimmer and the panel are siblings, so hiding one does not hide the other.
void ControlsBuilder::Popup::Hide() const {
  dim->gameObject().SetActive(false);
  root->gameObject().SetActive(false);
}

void ControlsBuilder::SoundSwitches(engine::RectTransform& root, SoundSettingsPopup& popup) {
  auto& sprites = root.world().Service<engine::SpriteLibrary>();
  popup._switchOn = sprites.RoundedRect(38);
  popup._switchOff = sprites.RoundedRect(37);
  popup._handleOn = sprites.Get("circle");
  popup._handleOff = sprites.Get("ring");
  engine::Handle<SoundSettingsPopup> handle(popup);
  // Turns a popup method into a listener. The handle is copied into the listener and resolved at
  // each press, so a press after the popup is gone does nothing.
  auto call = [handle](void (SoundSettingsPopup::*fn)()) {
    return [handle, fn] {
      if (SoundSettingsPopup* p = handle.Get()) (p->*fn)();
    };
  };
  Switch(root, "Music", 180, popup._musicBg, popup._musicHandle, call(&SoundSettingsPopup::OnClick_Music));
  Switch(root, "Sound", 40, popup._audioBg, popup._audioHandle, call(&SoundSettingsPopup::OnClick_Audio));
  Switch(root, "Vibration", -100, popup._vibrationBg, popup._vibrationHandle,
         call(&SoundSettingsPopup::OnClick_Vibration));
  MenuButtons::TextButton(root, "Close", "X", {1.0f, 1.0f}, {-70, -70}, {90, 90}, engine::Color::FromBytes(200, 70, 70))
      .onClick.AddListener(call(&SoundSettingsPopup::OnClick_Close));
}

}  // namespace Quorvane
