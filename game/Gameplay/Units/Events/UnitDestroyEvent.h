#pragma once
#include "Gameplay/Interfaces/IMapUnit.h"

namespace Quorvane::Events {

// A unit has just been destroyed. Published while the unit is still in its dying life, so handlers
// can compare it with their target (handles compare by life).
struct UnitDestroyEvent {
  UnitHandle Unit;
};

}  // namespace Quorvane::Events
