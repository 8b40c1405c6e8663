#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Animator;
}

namespace Quorvane {

// What the walking units' and the buildings' animation controllers share: the animator found at
// set-up, its playback speed per state, and the attack and death states.
class UnitAnimationController : public engine::Component {
 public:
  float _idleSpeed = 1;
  float _attackSpeed = 1;
  float _dieSpeed = 1;

  // Takes the first active animator on the object or below it.
  void Init();
  void Attack();
  void Die();

  engine::Animator* Animator() const { return _animator.Get(); }

 protected:
  // Rest, and back to rest at the end of a match; a kind that walks clears its walk state too.
  void Rest(bool walks);
  void Reset(bool walks);

  engine::Handle<engine::Animator> _animator;
};

}  // namespace Quorvane
