/*
 * Hands out the part numbers of one job to waiting threads and the caller under a single mutex,
 * which is released while a part runs. Run publishes the job and wakes the threads, then joins
 * them in TakeParts and waits for parts still running elsewhere.
 */
#include "engine/core/worker_pool.h"

#include <algorithm>
#include <utility>

namespace engine {

WorkerPool::WorkerPool(int threads) {
  threads_.reserve(static_cast<size_t>(std::max(threads, 0)));
  // Serve uses the mutex and counters at once; they are declared before threads_, so they are
  // already built.
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a thread about to sleep cannot miss it.
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int WorkerPool::DefaultThreads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // An unknown core count is reported as 0, which gives -1 and is clamped to no threads; eight
  // cores give 3.
  return std::clamp(cores - 1, 0, 3);
}

void WorkerPool::Run(int count, const std::function<void(int)>& part) {
  if (count <= 0) return;
  if (threads_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) part(i);
    return;
  }
  std::unique_lock lock(mutex_);
  part_ = &part;
  count_ = count;
  next_ = 0;
  running_ = 0;
  failure_ = nullptr;
  ++job_;
  lock.unlock();
  wake_.notify_all();
  lock.lock();
  TakeParts(lock);
  // No parts are left to take, but other threads may still be inside theirs, and those use the
  // caller's part.
  done_.wait(lock, [&] { return running_ == 0; });
  part_ = nullptr;
  count_ = 0;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkerPool::Serve() {
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    // The job number stops a thread from taking the same job twice, and the count keeps a late one
    // asleep when nothing is left.
    wake_.wait(lock, [&] { return stop_ || (job_ != seen && next_ < count_); });
    if (stop_) return;
    seen = job_;
    TakeParts(lock);
    if (running_ == 0) done_.notify_all();
  }
}

void WorkerPool::TakeParts(std::unique_lock<std::mutex>& lock) {
  while (next_ < count_) {
    const int i = next_++;
    ++running_;
    // Stays valid without the lock, because this part is counted in running_ and so holds Run
    // back.
    const std::function<void(int)>& part = *part_;
    lock.unlock();
    std::exception_ptr failed;
    try {
      part(i);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    --running_;
    // Keeps the first failure; the remaining parts are still handed out.
    if (failed && !failure_) failure_ = failed;
  }
}

}  // namespace engine
