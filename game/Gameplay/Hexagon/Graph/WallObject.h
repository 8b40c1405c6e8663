#pragma once
#include "engine/core/component.h"

namespace Quorvane {

// Marks a wall object.
class WallObject : public engine::Component {};

}  // namespace Quorvane
