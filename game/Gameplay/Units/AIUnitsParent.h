#pragma once
#include "engine/core/component.h"

namespace Quorvane {

// Marks the scene object that parents the opponent's units while they are in play.
class AIUnitsParent : public engine::Component {};

}  // namespace Quorvane
