#pragma once
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace Quorvane {

// The survive-scene-loads pattern of the process-wide services: the first copy becomes Instance and
// moves to the persistent scene; a later copy destroys its whole object at creation.
template <class T>
class ProcessService {
 public:
  static inline T* Instance = nullptr;

 protected:
  // Whether this copy is the one kept.
  static bool ClaimInstance(T& self) {
    if (Instance && Instance != &self && Instance->IsAlive()) {
      self.world().Destroy(self.gameObject());
      return false;
    }
    Instance = &self;
    self.world().DontDestroyOnLoad(self.gameObject());
    return true;
  }
  // Only the very instance being destroyed clears Instance.
  static void ReleaseInstance(T& self) {
    if (Instance == &self) Instance = nullptr;
  }
};

}  // namespace Quorvane
