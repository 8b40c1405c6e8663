#pragma once
#include "engine/async/task.h"

namespace engine {

class Component;

// Makes routine a frame routine of owner: besides its own ties, it ends silently once owner is
// destroyed or owner's object is no longer active in its hierarchy. Returns the routine, to keep or
// drop. Checked once a frame, so an object switched off and on again within one frame keeps it.
Task<> StartRoutine(Component& owner, Task<> routine);

}  // namespace engine
