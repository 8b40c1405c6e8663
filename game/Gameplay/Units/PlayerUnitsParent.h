#pragma once
#include "engine/core/component.h"

namespace Quorvane {

// Marks the scene object that parents the player's units while they are in play.
class PlayerUnitsParent : public engine::Component {};

}  // namespace Quorvane
