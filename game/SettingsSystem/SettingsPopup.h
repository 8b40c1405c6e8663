#pragma once
#include <string>

#include "Menu/Popups/PopupBehaviour.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// The menu's settings: music, sound and vibration switches that take effect and are saved at once,
// a close button and the privacy-policy link.
class SettingsPopup : public PopupBehaviour {
 public:
  static constexpr float kKnobX = 35;
  static constexpr float kKnobSeconds = 0.1f;
  static constexpr float kMenuMusicVolume = 0.7f;

  engine::Handle<engine::Image> _musicBg, _audioBg, _vibrationBg;
  engine::Handle<engine::RectTransform> _musicHandle, _audioHandle, _vibrationHandle;
  engine::Sprite _switchOn, _switchOff, _handleOn, _handleOff;
  // Designer data: where the privacy policy lives.
  std::string _privacyUrl;

  void OnEnable() override;

  void SetOnState(engine::Image* img, engine::RectTransform* handle, bool isInstant);
  void SetOffState(engine::Image* img, engine::RectTransform* handle, bool isInstant);
  void OnClick_Music();
  void OnClick_Audio();
  void OnClick_Vibration();
  void OnClick_Close() { Hide(); }
  void OnClick_PrivacyPolicy();

 private:
  void SetState(bool on, engine::Image* img, engine::RectTransform* handle, bool isInstant);
};

}  // namespace Quorvane
