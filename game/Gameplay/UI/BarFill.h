#pragma once

namespace Quorvane {

// A share as a bar can show it: clamped to 0..1, with NaN (an empty health table, 0 / 0) shown empty.
class BarFill {
 public:
  static float Clamp(float share) {
    if (!(share > 0)) return 0;  // NaN and below
    return share < 1 ? share : 1;
  }
};

}  // namespace Quorvane
