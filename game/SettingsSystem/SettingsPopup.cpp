/*
 * Opens the designer-set address through the application, and logs a warning instead when it is
 * empty or the opening fails.
 */
#include "SettingsSystem/SettingsPopup.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Quorvane {

void SettingsPopup::OnClick_PrivacyPolicy() {
  if (_privacyUrl.empty()) {
    engine::Log::Warning("[Settings] No privacy policy address is set");
    return;
  }
  if (!world().application().OpenURL(_privacyUrl))
    engine::Log::Warning("[Settings] The privacy policy could not be opened; it is at {0}", _privacyUrl);
}

}  // namespace Quorvane
