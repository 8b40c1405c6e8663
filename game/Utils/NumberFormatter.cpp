#include "Utils/NumberFormatter.h"

#include <fmt/format.h>

#include <cstdlib>

namespace Quorvane {

void NumberFormatter::FormatNumber(std::string& sb, int value) {
  sb.clear();
  long long m = std::llabs(static_cast<long long>(value));
  // fmt never uses the locale unless asked, so the point is always '.' and there is no grouping.
  if (m >= 1000000000LL)
    fmt::format_to(std::back_inserter(sb), "{:.2f}b", value / 1000000000.0);
  else if (m >= 1000000LL)
    fmt::format_to(std::back_inserter(sb), "{:.2f}m", value / 1000000.0);
  else if (m < 1000)
    fmt::format_to(std::back_inserter(sb), "{}", value);
  else
    fmt::format_to(std::back_inserter(sb), "{:.2f}k", value / 1000.0);
}

}  // namespace Quorvane
