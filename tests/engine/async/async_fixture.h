#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/async.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"

namespace async_test {

// Counts live instances, to see that a frame's locals are destroyed.
struct Tracked {
  int* live;
  explicit Tracked(int& l) : live(&l) { ++*live; }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  ~Tracked() { --*live; }
};

// A world on the 1/64 s clock, with the log captured.
class AsyncTest : public ::testing::Test {
 protected:
  engine::World& world() { return h.world(); }
  int64_t frame() { return world().time().frameCount(); }
  void Step(int frames = 1) { h.Step(frames); }
  int Errors() const { return const_cast<engine::testing::Harness&>(h).log().Count(engine::LogLevel::Error); }
  size_t Pending() { return world().Service<engine::TaskScheduler>().PendingCount(); }

  engine::testing::Harness h;
  std::vector<std::string> journal;
};

}  // namespace async_test
