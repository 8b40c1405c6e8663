#pragma once
#include "engine/core/life.h"

namespace Quorvane {

// A pooled building's own parts (models, muzzle, cut, trigger, spots) start a new life with it each
// time its pool takes it or takes it back. The building follows a part into its current life;
// a part that was destroyed stays null.
template <class T>
T* OwnPart(engine::Handle<T>& part) {
  if (!part && part.Raw() && part.LifeOf().OwnerAlive()) part = engine::Handle<T>(part.Raw());
  return part.Get();
}

}  // namespace Quorvane
