#pragma once
// Internal to engine/render: the icons' shapes, as signed distances over the square -1..1 (y up).
#include <functional>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine::icons {

using Shape = std::function<float(Vector2)>;

// Empty for a name that is not an icon.
Shape Find(const std::string& name);
const std::vector<std::string>& Names();

}  // namespace engine::icons
