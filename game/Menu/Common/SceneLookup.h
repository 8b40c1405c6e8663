#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace Quorvane {

// Lookup by type that also works during a scene's creation steps, before the scene counts as
// loaded: the caller's own scene first, then every loaded scene; inactive objects included.
struct SceneLookup {
  template <class T>
  static T* Find(const engine::Component& from) {
    for (auto& o : from.gameObject().scene().objects())
      if (!o->isDestroying())
        if (T* t = o->GetComponent<T>()) return t;
    return from.world().FindObjectOfType<T>(true);
  }
  template <class T>
  static std::vector<T*> FindAll(const engine::Component& from) {
    std::vector<T*> out;
    for (auto& o : from.gameObject().scene().objects())
      if (!o->isDestroying())
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    if (out.empty()) out = from.world().FindObjectsOfType<T>(true);
    return out;
  }
};

}  // namespace Quorvane
