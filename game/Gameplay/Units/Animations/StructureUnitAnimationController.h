#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Animator;
}

namespace Quorvane {

// The animated buildings' counterpart of BattleUnitAnimationController: no walking.
class StructureUnitAnimationController : public engine::Component {
 public:
  float _idleSpeed = 1;
  float _attackSpeed = 1;
  float _dieSpeed = 1;

  // Takes the first active animator on the object or below it.
  void Init();
  void Idle();
  void Attack();
  void Die();
  void ResetAnim();

  engine::Animator* Animator() const { return _animator.Get(); }

 private:
  engine::Handle<engine::Animator> _animator;
};

}  // namespace Quorvane
