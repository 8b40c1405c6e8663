#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one seedable generator, so a match can be replayed.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // [min, max); min when the range is empty.
  int Range(int min, int max);
  // [min, max], both ends included.
  float Range(float min, float max);
  // [0, 1)
  float Value();
  std::mt19937_64& Generator() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
