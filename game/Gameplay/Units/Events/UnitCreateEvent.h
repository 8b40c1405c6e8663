#pragma once
#include "Gameplay/Interfaces/IMapUnit.h"

namespace Quorvane::Events {

// A unit has just been placed (or a headquarters created). The handle reads null once the unit is
// destroyed or back in its pool, so a late subscriber never touches a former life.
struct UnitCreateEvent {
  UnitHandle Unit;
};

}  // namespace Quorvane::Events
