/*
 * Compares a colour read back from a device with the expected one, channel by channel, and on
 * failure prints both as bytes.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/math/color.h"

namespace render_test {

// Colours read back from 8-bit pixels: equal within a couple of steps.
inline ::testing::AssertionResult Near(engine::Color got, engine::Color want, int tolerance = 2) {
  // Both values are rounded to bytes first: 0.5 becomes 128, so the default tolerance accepts 126
  // to 130.
  auto off = [&](float a, float b) { return std::abs(int(a * 255 + 0.5f) - int(b * 255 + 0.5f)) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure() << "got rgba(" << int(got.R8()) << "," << int(got.G8()) << ","
                                         << int(got.B8()) << "," << int(got.A8()) << ") want rgba("
                                         << int(want.R8()) << "," << int(want.G8()) << "," << int(want.B8())
                                         << "," << int(want.A8()) << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace render_test
