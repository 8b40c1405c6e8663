/*
 * Turns the leave click into a confirmation: the popup hides first, then the overlay, which may
 * still be inactive, is looked up and shown.
 */
#include "GameplaySettingsSystem/GameplaySettingsPopup.h"

#include "QuitGameSystem/QuitGameOverlay.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Quorvane {

void GameplaySettingsPopup::OnClick_Leave() {
  Hide();
  if (auto* quit = world().FindObjectOfType<QuitGameOverlay>(true))
    quit->Show();
  else
    engine::Log::Error("[GameplaySettingsPopup] The battle has no QuitGameOverlay to confirm leaving");
}

}  // namespace Quorvane
