#pragma once

namespace Quorvane {

// The player has lost.
struct GameLostEvent {};

}  // namespace Quorvane
