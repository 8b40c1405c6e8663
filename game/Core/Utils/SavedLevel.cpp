/*
 * Forces a saved level into range, writing the result back and warning if it changed.
 */
#include "Core/Utils/SavedLevel.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace Quorvane {

int SavedLevel::Clamp(int& saved, int top, std::string_view what) {
  // A negative top counts as 0, since std::clamp needs ordered bounds. Saved 7 with top 5 gives 5.
  const int clamped = std::clamp(saved, 0, std::max(top, 0));
  if (clamped != saved) {
    engine::Log::Warning("[SavedLevel] The saved level {0} of {1} is outside 0 to {2}; level {3} is used", saved,
                         std::string(what), std::max(top, 0), clamped);
    saved = clamped;
  }
  return clamped;
}

}  // namespace Quorvane
