#include "Gameplay/Units/Animations/StructureUnitAnimationController.h"

#include "Gameplay/Units/Animations/UnitAnimatorParameters.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"

namespace Quorvane {

using P = UnitAnimatorParameters;

void StructureUnitAnimationController::Init() { _animator = gameObject().GetComponentInChildren<engine::Animator>(); }

void StructureUnitAnimationController::Idle() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->ResetTrigger(P::ResetTrigger);
  a->SetBool(P::IsAttacking(), false);
  a->speed = _idleSpeed;
}

void StructureUnitAnimationController::Attack() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->SetBool(P::IsAttacking(), true);
  a->speed = _attackSpeed;
}

void StructureUnitAnimationController::Die() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->SetBool(P::IsDead(), true);
  a->speed = _dieSpeed;
}

void StructureUnitAnimationController::ResetAnim() {
  engine::Animator* a = _animator.Get();
  if (!a) return;
  a->SetBool(P::IsAttacking(), false);
  a->SetBool(P::IsDead(), false);
  a->SetTrigger(P::ResetTriggerId());
  a->speed = _idleSpeed;
}

}  // namespace Quorvane
