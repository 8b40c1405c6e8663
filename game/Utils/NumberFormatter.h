#pragma once
#include <string>

namespace Quorvane {

// Short amounts for counters: 999, 1.23k, 1.50m, 2.15b (invariant formatting).
struct NumberFormatter {
  static void FormatNumber(std::string& sb, int value);
  static std::string FormatNumber(int value) {
    std::string s;
    FormatNumber(s, value);
    return s;
  }
};

}  // namespace Quorvane
