#include "SettingsSystem/SettingsPopup.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Quorvane {

void SettingsPopup::OnClick_PrivacyPolicy() {
  if (_privacyUrl.empty()) {
    engine::Log::Warning("[Settings] No privacy policy address is set");
    return;
  }
  world().application().OpenURL(_privacyUrl);
}

}  // namespace Quorvane
