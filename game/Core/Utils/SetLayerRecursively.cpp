/*
 * Sets one layer on an object and its whole subtree by depth-first recursion through the
 * transforms.
 */
#include "Core/Utils/SetLayerRecursively.h"

#include "engine/core/object.h"

namespace Quorvane {

void SetLayerRecursively::Apply(engine::Object& obj, int layer) {
  obj.setLayer(layer);
  for (engine::Transform* child : obj.transform().children()) Apply(child->gameObject(), layer);
}

}  // namespace Quorvane
