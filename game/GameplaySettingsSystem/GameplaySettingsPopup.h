#pragma once
#include "Menu/Popups/SoundSettingsPopup.h"

namespace Quorvane {

// The battle's settings: the sound switches, a close button and a leave button. Opening it does not
// pause the match.
class GameplaySettingsPopup : public SoundSettingsPopup {
 public:
  static constexpr float kBattleMusicVolume = 0.3f;

  GameplaySettingsPopup() : SoundSettingsPopup(kBattleMusicVolume) {}

  // Hides this popup and asks for confirmation through the scene's QuitGameOverlay.
  void OnClick_Leave();
};

}  // namespace Quorvane
