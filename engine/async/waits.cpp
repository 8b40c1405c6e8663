/*
 * Builds the predicate waits and hands an awaited wait to a scheduler; the factory functions only
 * fill in a FrameWait, and Schedule queues it.
 */
#include "engine/async/waits.h"

#include "engine/async/scheduler.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {
void Schedule(PromiseBase& task, FrameWait& wait) noexcept {
  task.Suspending();
  // Schedule is noexcept, so an exception leaving it would terminate the program; the catch ends
  // the task chain instead.
  try {
    // The first wait binds the task to a scheduler, and later waits reuse it even if
    // World::Current() has changed.
    if (!task.scheduler) {
      World* world = task.world ? task.world : World::Current();
      if (!world) {
        Log::Error("A task waited with no world to resume it; it ends here");
        CancelChain(&task);
        return;
      }
      task.world = world;
      task.scheduler = &world->Service<TaskScheduler>();
    }
    task.scheduler->Add(task, wait);
  } catch (...) {
    Log::Error("A task's wait could not be scheduled; it ends here");
    CancelChain(&task);
  }
}
}  // namespace detail

FrameWait WaitUntil(std::function<bool()> pred, CancellationToken token) {
  return FrameWait(detail::WaitKind::Until, 0, std::move(token), std::move(pred));
}

FrameWait WaitWhile(std::function<bool()> pred, CancellationToken token) {
  return FrameWait(detail::WaitKind::While, 0, std::move(token), std::move(pred));
}

FrameWait WaitUntil(std::shared_ptr<SceneOperation> op, CancellationToken token) {
  // A null operation counts as done, so the wait still ends.
  return WaitUntil([op = std::move(op)] { return !op || op->isDone; }, std::move(token));
}

}  // namespace engine
