#pragma once

namespace Quorvane {

// The headquarters-upgrade tab was pressed.
struct BaseUpgradeTabOpenEvent {};

}  // namespace Quorvane
