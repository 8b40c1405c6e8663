#pragma once

namespace Quorvane {

// An optional id that plain data can store (a map file writes an empty one as null).
struct NullableInt {
  bool HasValue = false;
  int Value = 0;

  NullableInt() = default;
  explicit NullableInt(int value) : HasValue(true), Value(value) {}

  bool operator==(const NullableInt&) const = default;
};

}  // namespace Quorvane
