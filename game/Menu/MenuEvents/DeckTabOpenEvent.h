#pragma once

namespace Quorvane {

// The deck tab was pressed.
struct DeckTabOpenEvent {};

}  // namespace Quorvane
