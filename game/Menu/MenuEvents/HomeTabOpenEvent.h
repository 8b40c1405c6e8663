#pragma once

namespace Quorvane {

// The home tab was pressed.
struct HomeTabOpenEvent {};

}  // namespace Quorvane
