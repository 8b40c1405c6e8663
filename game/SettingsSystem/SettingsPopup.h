#pragma once
#include <string>

#include "Menu/Popups/SoundSettingsPopup.h"

namespace Quorvane {

// The menu's settings: the sound switches, a close button and the privacy-policy link.
class SettingsPopup : public SoundSettingsPopup {
 public:
  static constexpr float kMenuMusicVolume = 0.7f;

  SettingsPopup() : SoundSettingsPopup(kMenuMusicVolume) {}

  // Designer data: where the privacy policy lives.
  std::string _privacyUrl;

  void OnClick_PrivacyPolicy();
};

}  // namespace Quorvane
