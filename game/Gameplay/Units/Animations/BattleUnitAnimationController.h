#pragma once
#include "Gameplay/Units/Animations/UnitAnimationController.h"

namespace Quorvane {

// Turns a walking unit's states into its model's animator parameters and playback speed.
class BattleUnitAnimationController : public UnitAnimationController {
 public:
  float _walkSpeed = 1;

  void Idle();
  void Walk();
  // Back to rest at the end of a match: clears every state and snaps the model back.
  void ResetAnim();
};

}  // namespace Quorvane
