#pragma once
#include "engine/anim/animator.h"

namespace Quorvane {

// The animator parameters both unit controllers drive, hashed once for every instance.
struct UnitAnimatorParameters {
  static int IsWalking() {
    static const int id = engine::Animator::StringToHash("isWalking");
    return id;
  }
  static int IsAttacking() {
    static const int id = engine::Animator::StringToHash("isAttacking");
    return id;
  }
  static int IsDead() {
    static const int id = engine::Animator::StringToHash("isDead");
    return id;
  }
  static constexpr const char* ResetTrigger = "ResetTrigger";
  static int ResetTriggerId() {
    static const int id = engine::Animator::StringToHash(ResetTrigger);
    return id;
  }
};

}  // namespace Quorvane
