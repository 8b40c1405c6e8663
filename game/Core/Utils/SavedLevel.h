#pragma once
#include <string_view>

namespace Quorvane {

// A saved level outside 0..top (a hand-edited or older save) is read as the nearest level in
// range. The record is corrected in memory, so the warning is written once and the next save
// keeps the corrected level.
class SavedLevel {
 public:
  static int Clamp(int& saved, int top, std::string_view what);
};

}  // namespace Quorvane
