#include "engine/async/scheduler.h"

#include "engine/core/world.h"

namespace engine {

namespace {
// Keeps clock sums such as ten steps of 0.1 s from falling short of 1 s by a rounding error.
constexpr double kClockSlack = 1e-9;
}  // namespace

TaskScheduler::TaskScheduler(World& world) : world_(world) {
  hook_ = world_.AddPhaseHook(Phase::Tasks, [this] { Run(); });
}

TaskScheduler::~TaskScheduler() {
  world_.RemovePhaseHook(hook_);
  // Destructors of the ended frames may start waits of their own; those go too.
  while (!waits_.empty()) {
    auto all = std::move(waits_);
    waits_.clear();
    for (Entry& e : all) detail::CancelChain(e.task);
  }
}

void TaskScheduler::Add(detail::PromiseBase& task, FrameWait& wait) {
  const Time& time = world_.time();
  double target = wait.amount_;
  switch (wait.kind_) {
    case detail::WaitKind::Frames: target += static_cast<double>(time.frameCount()); break;
    case detail::WaitKind::Scaled: target += time.time(); break;
    case detail::WaitKind::Unscaled: target += time.unscaledTime(); break;
    default: break;
  }
  waits_.push_back(Entry{&task, &wait, target, time.frameCount(), wait.kind_, wait.token_});
}

bool TaskScheduler::Ready(const Entry& e, double scaled, double unscaled) const {
  switch (e.kind) {
    case detail::WaitKind::Frames: return static_cast<double>(frame_) >= e.target;
    case detail::WaitKind::Scaled: return scaled + kClockSlack >= e.target;
    case detail::WaitKind::Unscaled: return unscaled + kClockSlack >= e.target;
    case detail::WaitKind::Until:
    case detail::WaitKind::While:
      try {
        return e.wait->pred_() == (e.kind == detail::WaitKind::Until);
      } catch (...) {
        // The task gets it back from its wait, as if the wait itself had thrown.
        e.wait->error_ = std::current_exception();
        return true;
      }
  }
  return false;
}

void TaskScheduler::Run() {
  const Time& time = world_.time();
  frame_ = time.frameCount();
  const double scaled = time.time();
  const double unscaled = time.unscaledTime();
  // Waits added while this runs land past n and wait for the next frame. Kept entries slide down
  // over the ones that ended, so the order stays and nothing is allocated. Ending or resuming a
  // task runs its code, which may add waits and move the vector: entries are read by index after.
  const size_t n = waits_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    detail::PromiseBase* task = waits_[i].task;
    bool keep = waits_[i].frame == frame_;
    if (!keep) {
      if (waits_[i].token.IsCancellationRequested()) {
        detail::CancelChain(task);
        continue;
      }
      // A broken tie above this task ends only the tasks from there up.
      if (!task->ChainHolds() && !detail::EndBrokenPart(task)) continue;
      keep = !Ready(waits_[i], scaled, unscaled);
    }
    if (keep) {
      if (kept != i) waits_[kept] = std::move(waits_[i]);
      ++kept;
      continue;
    }
    detail::Resume(*task);
  }
  waits_.erase(waits_.begin() + static_cast<std::ptrdiff_t>(kept), waits_.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine
