#include "Gameplay/Units/Animations/BattleUnitAnimationController.h"

#include "Gameplay/Units/Animations/UnitAnimatorParameters.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"

namespace Quorvane {

using P = UnitAnimatorParameters;

void BattleUnitAnimationController::Init() { _animator = gameObject().GetComponentInChildren<engine::Animator>(); }

void BattleUnitAnimationController::Idle() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->ResetTrigger(P::ResetTrigger);
  a->SetBool(P::IsWalking(), false);
  a->SetBool(P::IsAttacking(), false);
  a->speed = _idleSpeed;
}

void BattleUnitAnimationController::Walk() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->SetBool(P::IsWalking(), true);
  a->SetBool(P::IsAttacking(), false);
  a->speed = _walkSpeed;
}

void BattleUnitAnimationController::Attack() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->SetBool(P::IsAttacking(), true);
  a->speed = _attackSpeed;
}

void BattleUnitAnimationController::Die() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->SetBool(P::IsDead(), true);
  a->speed = _dieSpeed;
}

void BattleUnitAnimationController::ResetAnim() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->SetBool(P::IsWalking(), false);
  a->SetBool(P::IsAttacking(), false);
  a->SetBool(P::IsDead(), false);
  a->SetTrigger(P::ResetTriggerId());
  a->speed = _idleSpeed;
}

}  // namespace Quorvane
