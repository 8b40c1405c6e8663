// The contact index against a plain map, over seeded runs of inserts, moves and erases that wrap
// around the table and grow it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <random>

#include "engine/physics/pair_index.h"

namespace engine::collision {
namespace {

TEST(PairIndex, AnswersAsAMapDoes) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    PairIndex index;
    std::map<uint64_t, uint32_t> expected;
    // Few distinct keys, so erases and re-inserts meet in the same probe runs.
    auto key = [&] {
      uint32_t a = 1 + rng() % 40, b = a + 1 + rng() % 40;
      return uint64_t{a} << 32 | b;
    };
    for (int op = 0; op < 20000; ++op) {
      const uint64_t k = key();
      const bool present = expected.count(k) > 0;
      switch (rng() % 3) {
        case 0:
          if (!present) index.Insert(k, op), expected[k] = op;
          break;
        case 1:
          if (present) index.Move(k, op), expected[k] = op;
          break;
        default:
          index.Erase(k), expected.erase(k);
      }
      ASSERT_EQ(index.size(), expected.size());
      if (op % 97 == 0)
        for (uint32_t a = 1; a <= 41; ++a)
          for (uint32_t b = a + 1; b <= a + 41; ++b) {
            const uint64_t probe = uint64_t{a} << 32 | b;
            auto it = expected.find(probe);
            ASSERT_EQ(index.Find(probe), it == expected.end() ? PairIndex::kNone : it->second);
          }
    }
  }
}

}  // namespace
}  // namespace engine::collision
