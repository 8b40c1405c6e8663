#pragma once
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"

namespace engine {

struct SceneOperation;
class FrameWait;

enum class DelayType { Scaled, Unscaled };

namespace detail {
enum class WaitKind : uint8_t { Frames, Scaled, Unscaled, Until, While };
// Hands the wait to the scheduler of the task's world.
void Schedule(PromiseBase& task, FrameWait& wait) noexcept;
}  // namespace detail

// A wait that the world's scheduler ends in its Tasks phase, at the earliest one frame after the
// wait was made. A cancelled token ends the awaiting task silently.
class [[nodiscard]] FrameWait {
 public:
  using engine_awaitable = void;

  FrameWait(detail::WaitKind kind, double amount, CancellationToken token, std::function<bool()> pred = {})
      : kind_(kind), amount_(amount), token_(std::move(token)), pred_(std::move(pred)) {}

  bool await_ready() const noexcept { return kind_ == detail::WaitKind::Frames && amount_ <= 0; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    static_assert(std::is_base_of_v<detail::PromiseBase, P>, "engine waits are awaited from tasks");
    detail::Schedule(h.promise(), *this);
  }
  // Rethrows what the predicate threw.
  void await_resume() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  friend class TaskScheduler;
  detail::WaitKind kind_;
  double amount_;
  CancellationToken token_;
  std::function<bool()> pred_;
  std::exception_ptr error_;
};

// Resumes n frames later; at once for n <= 0.
inline FrameWait Frames(int n, CancellationToken token = {}) {
  return FrameWait(detail::WaitKind::Frames, n, std::move(token));
}
// Resumes in the next frame.
inline FrameWait NextFrame(CancellationToken token = {}) { return Frames(1, std::move(token)); }
inline FrameWait Yield(CancellationToken token = {}) { return Frames(1, std::move(token)); }
// Resumes in the first frame where the time gathered since the call reaches the delay.
inline FrameWait Delay(double seconds, DelayType type = DelayType::Scaled, CancellationToken token = {}) {
  return FrameWait(type == DelayType::Scaled ? detail::WaitKind::Scaled : detail::WaitKind::Unscaled, seconds,
                   std::move(token));
}
inline FrameWait Delay(double seconds, CancellationToken token) {
  return Delay(seconds, DelayType::Scaled, std::move(token));
}
template <class Rep, class Period>
FrameWait Delay(std::chrono::duration<Rep, Period> d, DelayType type = DelayType::Scaled,
                CancellationToken token = {}) {
  return Delay(std::chrono::duration<double>(d).count(), type, std::move(token));
}
// The predicate is checked once a frame, from the frame after the call.
FrameWait WaitUntil(std::function<bool()> pred, CancellationToken token = {});
FrameWait WaitWhile(std::function<bool()> pred, CancellationToken token = {});
// Until an additive scene load or an unload is done.
FrameWait WaitUntil(std::shared_ptr<SceneOperation> op, CancellationToken token = {});

}  // namespace engine
