#pragma once

namespace engine {
class Object;
}

namespace Quorvane {

struct SetLayerRecursively {
  // The object and every descendant, inactive ones included, parent before children.
  static void Apply(engine::Object& obj, int layer);
};

}  // namespace Quorvane
