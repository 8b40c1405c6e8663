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

  engine::Animator* Animator() const;

 protected:
  // Rest, and back to rest at the end of a match; a kind that walks clears its walk state too.
  void Rest(bool walks);
  void Reset(bool walks);

 private:
  // Found once; a pool's take starts a new life for the whole unit, animator included, so the
  // handle is read through Animator(), which follows the same animator into every life.
  mutable engine::Handle<engine::Animator> _animator;
};

}  // namespace Quorvane
