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

  // The level a unit of these props plays at, clamped once where a level from outside the data
  // enters (the pools' take) to the last entry both its health and damage tables have.
  template <class Props>
  static int ForUnit(int level, const Props& props) {
    size_t entries = props.Health.size();
    if (!props.Damage.empty() && (entries == 0 || props.Damage.size() < entries)) entries = props.Damage.size();
    return Clamp(level, entries, props.Name, "Health and Damage");
  }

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
