#pragma once
#include "Menu/Popups/PopupBehaviour.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// The music, sound and vibration switches of the settings popups: each takes effect and is saved at
// once; turning music on plays it at the popup's own volume.
class SoundSettingsPopup : public PopupBehaviour {
 public:
  static constexpr float kKnobX = 35;
  static constexpr float kKnobSeconds = 0.1f;

  explicit SoundSettingsPopup(float musicVolume) : _musicVolume(musicVolume) {}

  engine::Handle<engine::Image> _musicBg, _audioBg, _vibrationBg;
  engine::Handle<engine::RectTransform> _musicHandle, _audioHandle, _vibrationHandle;
  engine::Sprite _switchOn, _switchOff, _handleOn, _handleOff;
  void OnEnable() override;

  void SetOnState(engine::Image* img, engine::RectTransform* handle, bool isInstant);
  void SetOffState(engine::Image* img, engine::RectTransform* handle, bool isInstant);
  void OnClick_Music();
  void OnClick_Audio();
  void OnClick_Vibration();
  void OnClick_Close() { Hide(); }

 private:
  void SetState(bool on, engine::Image* img, engine::RectTransform* handle, bool isInstant);
  float _musicVolume;
};

}  // namespace Quorvane
