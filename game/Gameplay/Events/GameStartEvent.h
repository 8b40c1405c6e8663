#pragma once

namespace Quorvane {

// The match starts: the opponent has been revealed and the overlay closed.
struct GameStartEvent {};

}  // namespace Quorvane
