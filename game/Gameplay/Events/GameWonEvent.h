#pragma once

namespace Quorvane {

// The player has won.
struct GameWonEvent {};

}  // namespace Quorvane
