#pragma once
#include "Gameplay/Units/Animations/UnitAnimationController.h"

namespace Quorvane {

// The animated buildings' counterpart of BattleUnitAnimationController: no walking.
class StructureUnitAnimationController : public UnitAnimationController {
 public:
  void Idle();
  void ResetAnim();
};

}  // namespace Quorvane
