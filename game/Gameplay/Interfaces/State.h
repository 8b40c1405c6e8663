#pragma once

namespace Quorvane {

// A unit's state. Walking units start InPool; buildings start Idle.
enum class State : int { Idle = 0, Follow = 1, Attack = 2, Dead = 3, InPool = 4 };

}  // namespace Quorvane
