#pragma once
#include <cassert>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/tie.h"
#include "engine/core/life.h"

namespace engine {

class TaskScheduler;
class Transform;
class World;
template <class T = void>
class Task;

namespace detail {

// What a task may co_await: engine waits and tasks. Anything else would resume the task outside the
// frame loop, past the owner checks.
template <class A>
concept TaskAwaitable = requires { typename std::remove_cvref_t<A>::engine_awaitable; };

// The part of every task's promise that the scheduler and the awaiters work with.
class PromiseBase {
 public:
  enum class State : uint8_t { Running, Done, Canceled };

  // Notes the task whose body is running while this one is made, and takes its world.
  PromiseBase();
  // Logs an exception that no one took.
  ~PromiseBase();
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;

  struct Start {
    PromiseBase* p;
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { p->BeginRun(); }
  };
  struct Final {
    PromiseBase* p;
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<>) const noexcept { return p->Finish(); }
    void await_resume() const noexcept {}
  };

  // Eager: the body runs inside the call, up to its first wait.
  Start initial_suspend() noexcept { return {this}; }
  Final final_suspend() noexcept { return {this}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }

  template <class A>
  A&& await_transform(A&& a) noexcept {
    static_assert(TaskAwaitable<A>, "a task awaits engine waits and tasks only; wrap other things in WaitUntil");
    return std::forward<A>(a);
  }

  void AddTie(Tie tie);
  bool TiesHold() const {
    for (const Tie& t : ties)
      if (!t.Holds()) return false;
    return true;
  }
  // Whether this task and every task awaiting it may still go on.
  bool ChainHolds() const {
    for (const PromiseBase* p = this; p; p = p->continuation)
      if (!p->TiesHold()) return false;
    return true;
  }
  // Every awaiter calls this as the task suspends.
  void Suspending();

  std::coroutine_handle<> self;
  PromiseBase* continuation = nullptr;  // the task awaiting this one
  PromiseBase* creator = nullptr;       // who gets control back at the first suspension
  const PromiseBase* madeBy = nullptr;  // compared only: it may be gone
  World* world = nullptr;               // from a World& argument, else the creator's
  TaskScheduler* scheduler = nullptr;   // found at the first wait; the world's lifetime bounds it
  std::vector<Tie> ties;
  std::exception_ptr error;
  State state = State::Running;
  bool detached = false;  // its Task was dropped: the frame frees itself when it ends
  bool errorTaken = false;

 protected:
  // Ties a task to the arguments it was called with (for a member coroutine, *this comes first).
  template <class A>
  void Capture(A& arg) {
    using T = std::remove_cv_t<A>;
    if constexpr (std::is_same_v<T, CancellationToken>) {
      AddTie(Tie::Token(arg));
    } else if constexpr (std::is_same_v<T, CancellationSource>) {
      AddTie(Tie::Token(arg.Token()));
    } else if constexpr (std::is_same_v<T, LifeRef>) {
      AddTie(Tie::Life(arg));
    } else if constexpr (std::is_same_v<T, Transform>) {
      AddTie(Tie::ObjectOf(arg));
    } else if constexpr (std::is_same_v<T, Transform*> || std::is_same_v<T, const Transform*>) {
      if (arg) AddTie(Tie::ObjectOf(*arg));
    } else if constexpr (std::is_same_v<T, World>) {
      world = &arg;
      scheduler = nullptr;
    } else if constexpr (std::is_pointer_v<T>) {
      using U = std::remove_cv_t<std::remove_pointer_t<T>>;
      if constexpr (requires { sizeof(U); }) {
        if constexpr (std::is_class_v<U> && std::is_base_of_v<Alive, U>)
          if (arg) AddTie(Tie::Life(static_cast<const Alive*>(arg)->Life()));
      }
    } else if constexpr (std::is_class_v<T> && std::is_base_of_v<Alive, T>) {
      AddTie(Tie::Life(static_cast<const Alive&>(arg).Life()));
    }
  }

 private:
  void BeginRun();
  std::coroutine_handle<> Finish() noexcept;
};

// Ends a chain: this task and every task awaiting it stop where they are, silently. A chain nobody
// holds is freed now; a held one when its Task goes.
void CancelChain(PromiseBase* task) noexcept;
// Ends the chain above task from its lowest task whose ties broke, with the tasks under it that
// the ending ones made (their own work). The highest task under the break that was made elsewhere
// runs on by itself, and so does what it awaits. Whether task itself goes on.
bool EndBrokenPart(PromiseBase* task) noexcept;
// The Task of this promise is gone.
void Release(PromiseBase& task) noexcept;
// Runs a suspended task on from its wait.
void Resume(PromiseBase& task) noexcept;
// Hooks the awaiting task behind child.
void AwaitChild(PromiseBase& me, PromiseBase& child) noexcept;

template <class T>
class Promise : public PromiseBase {
 public:
  Promise() = default;
  template <class A0, class... A>
  explicit Promise(A0& a0, A&... rest) {
    Capture(a0);
    (Capture(rest), ...);
  }
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
  std::optional<T> value;
};

template <>
class Promise<void> : public PromiseBase {
 public:
  Promise() = default;
  template <class A0, class... A>
  explicit Promise(A0& a0, A&... rest) {
    Capture(a0);
    (Capture(rest), ...);
  }
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
};

// Frees a finished child whose Task was dropped while a parent still awaited it.
struct DroppedChildGuard {
  PromiseBase* child;
  ~DroppedChildGuard() {
    if (child->detached) child->self.destroy();
  }
};

template <class T, bool Move>
struct TaskAwaiter {
  Promise<T>* child;
  bool await_ready() const noexcept { return !child || child->state == PromiseBase::State::Done; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    static_assert(std::is_base_of_v<PromiseBase, P>, "tasks are awaited from tasks");
    AwaitChild(h.promise(), *child);
  }
  T await_resume() {
    if (!child) {
      if constexpr (std::is_void_v<T>)
        return;
      else
        return T{};
    }
    DroppedChildGuard guard{child};
    if (child->error) {
      child->errorTaken = true;
      std::rethrow_exception(child->error);
    }
    if constexpr (std::is_void_v<T>)
      return;
    else if constexpr (Move)
      return std::move(*child->value);
    else
      return *child->value;
  }
};

struct TaskAccess;

}  // namespace detail

// A frame-loop task. Starts at once and runs up to its first wait; resumed by the world's scheduler.
// Await it from another task, or drop it (or call Forget) to let it run on by itself: the frame
// frees itself when it ends. An exception inside it goes to the task awaiting it, else to the log.
//
// Owners: a task is tied to its arguments that are components or objects (by reference or pointer;
// for a member coroutine that is *this), transforms (their object), cancellation tokens and sources,
// and to whatever TiedTo adds. Once a tie breaks (destroyed, pooled into a new life, cancelled), the
// task's pending wait ends it silently at the next frame, and with it the tasks awaiting it and the
// tasks it made and awaits. A task made elsewhere and only awaited runs on by itself. A task started
// and not awaited inside another is not tied to that one (objects made inside a task body start
// their own tasks there). A task with none of these has no owner: it runs until it ends or its
// world goes.
template <class T>
class Task {
 public:
  using promise_type = detail::Promise<T>;
  using engine_awaitable = void;

  // An empty task counts as completed.
  Task() = default;
  Task(Task&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Forget();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~Task() { Forget(); }

  // Ended in any way: ran to its end, threw, or was cancelled.
  bool IsCompleted() const { return !p_ || p_->state != State::Running; }
  bool IsCanceled() const { return p_ && p_->state == State::Canceled; }
  bool IsFaulted() const { return p_ && p_->state == State::Done && p_->error; }

  // Lets the task run on by itself.
  void Forget() {
    if (p_) detail::Release(*std::exchange(p_, nullptr));
  }

  // Ties the task (and what it awaits) to one more owner; it ends silently once that owner is gone.
  Task& TiedTo(const Alive& owner) & {
    AddTie(detail::Tie::Life(owner.Life()));
    return *this;
  }
  Task&& TiedTo(const Alive& owner) && { return std::move(TiedTo(owner)); }
  Task& TiedTo(CancellationToken token) & {
    AddTie(detail::Tie::Token(std::move(token)));
    return *this;
  }
  Task&& TiedTo(CancellationToken token) && { return std::move(TiedTo(std::move(token))); }

  // The value of a task that ran to its end; rethrows what it threw.
  template <class U = T>
    requires(!std::is_void_v<U>)
  const U& Result() const {
    assert(p_ && p_->state == State::Done);
    if (p_->error) {
      p_->errorTaken = true;
      std::rethrow_exception(p_->error);
    }
    return *p_->value;
  }

  detail::TaskAwaiter<T, false> operator co_await() & noexcept { return {p_}; }
  detail::TaskAwaiter<T, true> operator co_await() && noexcept { return {p_}; }

 private:
  using State = detail::PromiseBase::State;
  friend class detail::Promise<T>;
  friend struct detail::TaskAccess;
  explicit Task(detail::Promise<T>* p) : p_(p) {}
  void AddTie(detail::Tie tie) {
    if (p_ && p_->state == State::Running) p_->AddTie(std::move(tie));
  }

  detail::Promise<T>* p_ = nullptr;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  self = std::coroutine_handle<Promise<T>>::from_promise(*this);
  return Task<T>(this);
}

inline Task<void> Promise<void>::get_return_object() noexcept {
  self = std::coroutine_handle<Promise<void>>::from_promise(*this);
  return Task<void>(this);
}

struct TaskAccess {
  template <class T>
  static PromiseBase* Of(const Task<T>& t) {
    return t.p_;
  }
};

}  // namespace detail

// Completes when every task has; rethrows the first exception once all are done.
Task<> WhenAll(std::vector<Task<>> tasks);

template <class... Ts>
  requires(std::is_same_v<Ts, Task<>> && ...)
Task<> WhenAll(Ts... tasks) {
  std::vector<Task<>> all;
  all.reserve(sizeof...(Ts));
  (all.push_back(std::move(tasks)), ...);
  return WhenAll(std::move(all));
}

// The results in the order of the tasks.
template <class T>
  requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::vector<T> out;
  out.reserve(tasks.size());
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      out.push_back(co_await std::move(t));
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  co_return out;
}

}  // namespace engine
