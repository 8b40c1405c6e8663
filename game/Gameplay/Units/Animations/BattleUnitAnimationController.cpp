/*
 * Adds the walk state to the shared animation code: Idle and ResetAnim pass true so that the
 * walking flag is cleared too.
 */
#include "Gameplay/Units/Animations/BattleUnitAnimationController.h"

#include "Gameplay/Units/Animations/UnitAnimatorParameters.h"
#include "engine/anim/animator.h"

namespace Quorvane {

using P = UnitAnimatorParameters;

void BattleUnitAnimationController::Idle() { Rest(true); }

void BattleUnitAnimationController::Walk() {
  engine::Animator* a = Animator();
  if (!a) return;
  a->SetBool(P::IsWalking(), true);
  // Cleared so that walking and attacking are not both set.
  a->SetBool(P::IsAttacking(), false);
  a->speed = _walkSpeed;
}

void BattleUnitAnimationController::ResetAnim() { Reset(true); }

}  // namespace Quorvane
