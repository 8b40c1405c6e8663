#pragma once
#include <string_view>
#include <vector>

namespace Quorvane {

// Reads of per-level tables by a level that comes from outside the data (the save, a brain).
// A level out of range is clamped to the nearest entry with a warning, so a stale save or a
// brain of higher levels than the data plays on with the last level instead of reading past it.
class LevelTable {
 public:
  // The clamped index; logs a warning naming owner and field when level is out of range.
  static int Clamp(int level, size_t entries, std::string_view owner, std::string_view field);

  template <class T>
  static T At(const std::vector<T>& values, int level, std::string_view owner, std::string_view field) {
    if (values.empty()) {
      Empty(owner, field);
      return T{};
    }
    return values[static_cast<size_t>(Clamp(level, values.size(), owner, field))];
  }

 private:
  static void Empty(std::string_view owner, std::string_view field);
};

}  // namespace Quorvane
