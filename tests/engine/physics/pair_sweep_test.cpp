// The kept sweep against testing every pair of boxes, over seeded runs of boxes on a coarse grid (so
// ends often meet exactly: touching boxes, flat boxes, -0 against 0, endless boxes), moving a little,
// jumping, leaving and coming back, and now and then all shuffled at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/pair_sweep.h"

namespace engine::collision {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

class Boxes {
 public:
  explicit Boxes(unsigned seed) : rng_(seed) {}

  float Grid(int lo, int hi) {
    const float v = 0.5f * std::uniform_int_distribution<int>(lo, hi)(rng_);
    return v == 0 && Chance(0.5f) ? -0.0f : v;
  }
  bool Chance(float p) { return std::uniform_real_distribution<float>(0, 1)(rng_) < p; }

  Aabb Fresh() {
    Aabb b;
    b.min = {Grid(-10, 10), Grid(-2, 2), Grid(-10, 10)};
    b.max = b.min + Vector3(Grid(0, 4), Grid(0, 2), Grid(0, 4));
    if (Chance(0.03f)) b.min.x = -kInf;
    if (Chance(0.03f)) b.max.z = kInf;
    if (Chance(0.02f)) b.max.y = std::nanf("");  // overlaps nothing
    if (Chance(0.02f)) std::swap(b.min.x, b.max.x);  // inside out: overlaps nothing either
    return b;
  }
  Aabb Nudged(Aabb b) {
    const Vector3 d(Grid(-1, 1), Chance(0.1f) ? Grid(-1, 1) : 0.0f, Grid(-1, 1));
    return {b.min + d, b.max + d};
  }

 private:
  std::mt19937 rng_;
};

bool Proper(const Aabb& b) { return b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z; }

TEST(PairSweep, FindsEveryOverlappingPairAsATestOfAllPairsDoes) {
  int steps = 0, fullSweeps = 0;
  size_t pairs = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Boxes gen(seed);
    PairSweep sweep;
    const int slots = 20 + static_cast<int>(seed * 13 % 50);
    std::vector<Aabb> boxes(slots);
    std::vector<bool> present(slots);
    for (int s = 0; s < slots; ++s) boxes[s] = gen.Fresh(), present[s] = gen.Chance(0.8f);
    for (int step = 0; step < 60; ++step) {
      const bool shuffle = step % 20 == 19;
      for (int s = 0; s < slots; ++s) {
        if (shuffle || gen.Chance(0.01f))
          boxes[s] = gen.Fresh();
        else if (gen.Chance(0.4f))
          boxes[s] = gen.Nudged(boxes[s]);
        if (gen.Chance(0.03f)) present[s] = !present[s];
      }
      sweep.Begin();
      for (int s = 0; s < slots; ++s)
        if (present[s]) sweep.Add(s, boxes[s]);

      std::vector<std::pair<int, int>> expected;
      for (int a = 0; a < slots; ++a)
        for (int b = a + 1; b < slots; ++b)
          if (present[a] && present[b] && Proper(boxes[a]) && Proper(boxes[b]) && boxes[a].Overlaps(boxes[b]))
            expected.emplace_back(a, b);
      auto found = sweep.Pairs();
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, expected) << "step " << step;
      pairs += expected.size();
      ++steps;
    }
    fullSweeps += sweep.fullSweeps();
  }
  EXPECT_GT(pairs, 5u * steps);
  // Most steps went through the kept order; the first step and the shuffles were swept afresh.
  EXPECT_GE(fullSweeps, 12 * 3);
  EXPECT_LT(fullSweeps, steps / 4);
}

}  // namespace
}  // namespace engine::collision
