#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Animator;
}

namespace Quorvane {

// Turns a walking unit's states into its model's animator parameters and playback speed.
class BattleUnitAnimationController : public engine::Component {
 public:
  float _idleSpeed = 1;
  float _walkSpeed = 1;
  float _attackSpeed = 1;
  float _dieSpeed = 1;

  // Takes the first active animator on the object or below it.
  void Init();
  void Idle();
  void Walk();
  void Attack();
  void Die();
  // Back to rest at the end of a match: clears every state and snaps the model back.
  void ResetAnim();

  engine::Animator* Animator() const { return _animator.Get(); }

 private:
  engine::Handle<engine::Animator> _animator;
};

}  // namespace Quorvane
