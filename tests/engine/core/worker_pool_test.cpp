/*
 * Runs jobs of numbered parts on pools of several sizes and checks that Run returns once every
 * part has run exactly once, and that an exception from a part reaches the caller without stopping
 * the others.
 */
#include "engine/core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

TEST(WorkerPool, RunsEveryPartOnceAndReturnsWhenAllAreDone) {
  for (int threads : {0, 1, 3}) {
    WorkerPool pool(threads);
    // The calling thread is counted too: 3 threads give 4.
    EXPECT_EQ(pool.size(), threads + 1);
    for (int count : {0, 1, 2, 7, 64}) {
      for (int job = 0; job < 20; ++job) {
        // Plain ints are enough, as each part touches only its own element.
        std::vector<int> hits(static_cast<size_t>(count), 0);
        pool.Run(count, [&](int i) { ++hits[static_cast<size_t>(i)]; });
        for (int i = 0; i < count; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)], 1) << threads << " " << count << " " << i;
      }
    }
  }
}

TEST(WorkerPool, NoThreadsRunsThePartsInOrderOnTheCaller) {
  WorkerPool pool(0);
  std::vector<int> order;
  // Pushing without a lock works only because no other thread runs parts.
  pool.Run(5, [&](int i) { order.push_back(i); });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(WorkerPool, AThrownPartComesBackAfterTheOthersEnd) {
  WorkerPool pool(2);
  std::atomic<int> ended{0};
  EXPECT_THROW(pool.Run(16,
                        [&](int i) {
                          if (i == 3) throw std::runtime_error("part 3");
                          ++ended;
                        }),
               std::runtime_error);
  EXPECT_EQ(ended.load(), 15);
  // The pool takes the next job as before.
  std::atomic<int> sum{0};
  pool.Run(10, [&](int i) { sum += i; });
  EXPECT_EQ(sum.load(), 45);
}

}  // namespace
}  // namespace engine
