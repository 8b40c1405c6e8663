#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads that run the parts of one job at a time beside the caller, who takes parts too.
// Run returns once every part is done, so a part may use what the caller holds; the threads sleep
// between jobs and are joined when the pool is destroyed. A pool of no threads runs every part on
// the caller's thread, in order.
class WorkerPool {
 public:
  explicit WorkerPool(int threads = DefaultThreads());
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Parts that can run at once: the threads and the caller.
  int size() const { return static_cast<int>(threads_.size()) + 1; }

  // Calls part(i) for every i in 0..count-1, each once, spread over the threads and the caller.
  // The first exception a part throws comes back out of Run, after every part has ended.
  void Run(int count, const std::function<void(int)>& part);

  // Threads beside the caller worth having on this machine: one fewer than its cores, at most three.
  static int DefaultThreads();

 private:
  void Serve();
  // Takes parts of the current job until none is left.
  void TakeParts(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* part_ = nullptr;
  int count_ = 0;
  int next_ = 0;      // the next part to hand out
  int running_ = 0;   // parts handed out and not yet ended
  uint64_t job_ = 0;  // counts the jobs, so a thread takes each job once
  std::exception_ptr failure_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace engine
