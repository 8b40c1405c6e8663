#pragma once
#include "Core/ProcessService.h"
#include "engine/async/task.h"
#include "engine/core/component.h"

namespace Quorvane {

// The two haptic effects, with the vibration switch from the save.
class VibrationManager : public engine::Component, public ProcessService<VibrationManager> {
 public:
  // Off until the save is loaded.
  bool VibrationState = false;

  // A light tap on button presses.
  void VibrateInput();
  // A medium impact when a unit or structure is placed.
  void VibrateOnPlacement();

  void Awake() override { ClaimInstance(*this); }
  void Start() override { TakeSwitchFromSave(); }
  void OnDestroy() override { ReleaseInstance(*this); }

 private:
  engine::Task<> TakeSwitchFromSave();
};

}  // namespace Quorvane
