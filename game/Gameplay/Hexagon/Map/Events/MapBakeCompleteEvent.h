#pragma once

namespace Quorvane {

// The map's navigation graphs are loaded.
struct MapBakeCompleteEvent {};

}  // namespace Quorvane
