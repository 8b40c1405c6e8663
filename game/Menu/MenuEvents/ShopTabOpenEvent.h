#pragma once

namespace Quorvane {

// The shop tab was pressed.
struct ShopTabOpenEvent {};

}  // namespace Quorvane
