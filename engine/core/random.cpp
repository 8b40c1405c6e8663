/*
 * Turns single draws of the seeded 64-bit generator into ints and floats within a range; an empty
 * int range takes no draw, so it leaves the sequence where it was.
 */
#include "engine/core/random.h"

namespace engine {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, as the difference can exceed an int: the full int range gives a span of
  // 4294967295.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(gen_() % span));
}

float Random::Range(float min, float max) {
  // 24 random bits over [0, 2^24] so both ends can come up.
  double u = static_cast<double>(gen_() % ((1u << 24) + 1)) / static_cast<double>(1u << 24);
  return static_cast<float>(min + (max - min) * u);
}

// The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, just under 1.
float Random::Value() { return static_cast<float>(gen_() >> 40) / static_cast<float>(1u << 24); }

}  // namespace engine
