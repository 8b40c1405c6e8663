#include "engine/async/task.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace engine::detail {

namespace {
// The task whose body is running on this thread, if any: a task made inside it takes its ties, and
// control goes back to it at the new task's first suspension.
thread_local PromiseBase* t_running = nullptr;

void LogUnhandled(const std::exception_ptr& error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Log::Error("Unhandled exception in a task: {0}", e.what());
    } catch (...) {
      Log::Error("Unhandled exception in a task");
    }
  } catch (...) {
    // The log itself failed; nothing is left to tell.
  }
}

// Destroying a frame runs its locals' destructors; nothing they start belongs to the frame.
void DestroyFrame(PromiseBase& p) noexcept {
  PromiseBase* saved = std::exchange(t_running, nullptr);
  p.self.destroy();
  t_running = saved;
}
}  // namespace

PromiseBase::PromiseBase() : creator(t_running), madeBy(t_running) {
  if (creator) {
    world = creator->world;
    scheduler = creator->scheduler;
  }
}

PromiseBase::~PromiseBase() {
  if (error && !errorTaken) LogUnhandled(error);
}

void PromiseBase::AddTie(Tie tie) {
  if (std::find(ties.begin(), ties.end(), tie) == ties.end()) ties.push_back(std::move(tie));
}

void PromiseBase::BeginRun() { t_running = this; }

void PromiseBase::Suspending() { t_running = std::exchange(creator, nullptr); }

std::coroutine_handle<> PromiseBase::Finish() noexcept {
  if (state == State::Running) state = State::Done;
  PromiseBase* back = std::exchange(creator, nullptr);
  if (PromiseBase* parent = continuation) {
    // Read first: ending the parent's chain may free this frame with it. A child whose Task was
    // dropped while awaited belongs to no one and frees itself.
    const bool orphan = detached;
    const std::coroutine_handle<> me = self;
    if (parent->ChainHolds() || EndBrokenPart(parent)) {
      t_running = parent;
      return parent->self;
    }
    t_running = back;
    if (orphan) me.destroy();
    return std::noop_coroutine();
  }
  t_running = back;
  if (detached) self.destroy();
  return std::noop_coroutine();
}

void CancelChain(PromiseBase* task) noexcept {
  for (PromiseBase* p = task; p; p = p->continuation) p->state = PromiseBase::State::Canceled;
  // Frames whose Task was dropped belong to nobody: the root, and a child awaited through a
  // reference. The rest go with the frame that holds them. Innermost first, like an unwinding stack.
  for (PromiseBase* p = task; p;) {
    PromiseBase* next = p->continuation;
    if (p->detached) DestroyFrame(*p);
    p = next;
  }
}

namespace {
// Whether a task awaiting p, directly or further up, made p.
bool MadeAbove(const PromiseBase& p) {
  for (const PromiseBase* q = p.continuation; q; q = q->continuation)
    if (q == p.madeBy) return true;
  return false;
}
}  // namespace

bool EndBrokenPart(PromiseBase* task) noexcept {
  PromiseBase* survivor = nullptr;
  PromiseBase* broken = task;
  for (; broken && broken->TiesHold(); broken = broken->continuation)
    if (!MadeAbove(*broken)) survivor = broken;
  if (!broken) return true;
  if (!survivor) {
    CancelChain(task);
    return false;
  }
  // The survivor no longer has anyone to hand its result to.
  PromiseBase* above = std::exchange(survivor->continuation, nullptr);
  CancelChain(above);
  return true;
}

void Release(PromiseBase& task) noexcept {
  if (task.state == PromiseBase::State::Running)
    task.detached = true;
  else
    DestroyFrame(task);
}

void Resume(PromiseBase& task) noexcept {
  PromiseBase* saved = std::exchange(t_running, &task);
  task.self.resume();
  t_running = saved;
}

void AwaitChild(PromiseBase& me, PromiseBase& child) noexcept {
  me.Suspending();
  if (child.state == PromiseBase::State::Canceled) {
    CancelChain(&me);
    return;
  }
  assert(!child.continuation && "a task is awaited by one task at a time");
  child.continuation = &me;
}

}  // namespace engine::detail

namespace engine {

Task<> WhenAll(std::vector<Task<>> tasks) {
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      co_await t;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace engine
