#pragma once
#include "Menu/Popups/PopupBehaviour.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// The battle's settings: music, sound and vibration switches that take effect and are saved at once,
// a close button and a leave button. Opening it does not pause the match.
class GameplaySettingsPopup : public PopupBehaviour {
 public:
  static constexpr float kKnobX = 35;
  static constexpr float kKnobSeconds = 0.1f;
  static constexpr float kBattleMusicVolume = 0.3f;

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
  // Hides this popup and asks for confirmation through the scene's QuitGameOverlay.
  void OnClick_Leave();

 private:
  void SetState(bool on, engine::Image* img, engine::RectTransform* handle, bool isInstant);
};

}  // namespace Quorvane
