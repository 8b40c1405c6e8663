#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/waits.h"

namespace engine {

class World;

// Resumes the tasks waiting in one world, in its Tasks phase, in the order they began to wait.
// A world service: world.Service<TaskScheduler>().
class TaskScheduler {
 public:
  explicit TaskScheduler(World& world);
  // Ends every waiting task silently.
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  size_t PendingCount() const { return waits_.size(); }

  void Add(detail::PromiseBase& task, FrameWait& wait);

 private:
  struct Entry {
    detail::PromiseBase* task;
    FrameWait* wait;
    double target;  // frame number, or a clock reading
    int64_t frame;  // made in this frame; not checked in it
    detail::WaitKind kind;
    CancellationToken token;
  };
  void Run();
  bool Ready(const Entry& e, double scaled, double unscaled) const;

  World& world_;
  int hook_;
  int64_t frame_ = 0;
  std::vector<Entry> waits_;
};

}  // namespace engine
