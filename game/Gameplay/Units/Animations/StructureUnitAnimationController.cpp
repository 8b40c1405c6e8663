/*
 * Passes false to the shared code, leaving the walking parameter untouched.
 */
#include "Gameplay/Units/Animations/StructureUnitAnimationController.h"

namespace Quorvane {

void StructureUnitAnimationController::Idle() { Rest(false); }

void StructureUnitAnimationController::ResetAnim() { Reset(false); }

}  // namespace Quorvane
