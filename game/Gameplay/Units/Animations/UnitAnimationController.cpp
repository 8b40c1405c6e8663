/*
 * Drives an animator's state flags and playback speed for both kinds of unit. Init has to find the
 * animator first; without one, the state calls do nothing.
 */
#include "Gameplay/Units/Animations/UnitAnimationController.h"

#include "Gameplay/Units/Animations/UnitAnimatorParameters.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"

namespace Quorvane {

using P = UnitAnimatorParameters;

void UnitAnimationController::Init() { _animator = gameObject().GetComponentInChildren<engine::Animator>(); }

engine::Animator* UnitAnimationController::Animator() const {
  // An empty handle whose owner still exists belongs to an earlier life, so it is taken again from
  // the same pointer.
  if (!_animator && _animator.LifeOf().OwnerAlive()) _animator = _animator.Raw();
  return _animator.Get();
}

void UnitAnimationController::Attack() {
  engine::Animator* a = Animator();
  if (!a) return;
  a->SetBool(P::IsAttacking(), true);
  a->speed = _attackSpeed;
}

void UnitAnimationController::Die() {
  engine::Animator* a = Animator();
  if (!a) return;
  a->SetBool(P::IsDead(), true);
  a->speed = _dieSpeed;
}

void UnitAnimationController::Rest(bool walks) {
  engine::Animator* a = Animator();
  if (!a) return;
  // A reset trigger not yet consumed would otherwise fire later and break into the new state. The
  // dead flag is left alone here; only Reset clears it.
  a->ResetTrigger(P::ResetTrigger);
  if (walks) a->SetBool(P::IsWalking(), false);
  a->SetBool(P::IsAttacking(), false);
  a->speed = _idleSpeed;
}

void UnitAnimationController::Reset(bool walks) {
  engine::Animator* a = Animator();
  if (!a) return;
  if (walks) a->SetBool(P::IsWalking(), false);
  a->SetBool(P::IsAttacking(), false);
  a->SetBool(P::IsDead(), false);
  a->SetTrigger(P::ResetTriggerId());
  a->speed = _idleSpeed;
}

}  // namespace Quorvane
