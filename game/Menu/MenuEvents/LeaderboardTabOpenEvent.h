#pragma once

namespace Quorvane {

// The leaderboard tab was pressed.
struct LeaderboardTabOpenEvent {};

}  // namespace Quorvane
