/*
 * Plays haptic effects while VibrationState is on. Start launches a task that waits for the save
 * and copies its switch, so calls made before then do nothing.
 */
#include "Core/VibrationManager.h"

#include "Core/LocalDB.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/haptics.h"

namespace Quorvane {

engine::Task<> VibrationManager::TakeSwitchFromSave() {
  co_await engine::WaitUntil([] { return LocalDB::Instance && LocalDB::Instance->DataLoaded(); });
  // Copied once: a later change to the save's switch doesn't reach VibrationState from here.
  VibrationState = LocalDB::Instance->GameData()->IsVibrationOn;
  engine::Log::Info("[Vibration Manager] Vibration state: {0}", VibrationState);
}

void VibrationManager::VibrateInput() {
  if (VibrationState) world().Service<engine::Haptics>().SelectionTap();
}

void VibrationManager::VibrateOnPlacement() {
  if (VibrationState) world().Service<engine::Haptics>().MediumImpact();
}

}  // namespace Quorvane
