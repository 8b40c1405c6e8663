#pragma once
#include "engine/core/life.h"
#include "engine/core/object.h"

namespace Quorvane {

// The object a world bar follows. A bar is made once per pooled copy and serves every life of it,
// so this reads through the copy's pool lives and turns null only once the object is destroyed.
class BarTarget {
 public:
  BarTarget() = default;
  explicit BarTarget(engine::Object* object) : object_(object), life_(object ? object->Life() : engine::LifeRef{}) {}

  engine::Object* Get() const { return life_.OwnerAlive() ? object_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  engine::Object* object_ = nullptr;
  engine::LifeRef life_;
};

}  // namespace Quorvane
