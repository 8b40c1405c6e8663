/*
 * Cancellation here is a shared flag that tokens poll: cancelling sets it and calls nobody back,
 * so a waiting task notices at its next check.
 */
#include "engine/async/cancellation.h"

#include <utility>

namespace engine {

CancellationToken CancellationToken::Linked(const CancellationToken& a, const CancellationToken& b) {
  if (!a.state_) return b;
  if (!b.state_ || a.state_ == b.state_) return a;
  auto s = std::make_shared<detail::CancelState>();
  // The new state's own flag stays false; each check reads through the links, so a later cancel of
  // either parent shows.
  s->links = {a.state_, b.state_};
  return CancellationToken(std::move(s));
}

CancellationToken CancellationToken::Canceled() {
  static const auto state = std::make_shared<const detail::CancelState>(detail::CancelState{true, {}});
  return CancellationToken(state);
}

CancellationSource::CancellationSource() : state_(std::make_shared<detail::CancelState>()) {}

CancellationSource::~CancellationSource() { Cancel(); }

CancellationSource::CancellationSource(CancellationSource&& o) noexcept : state_(std::move(o.state_)) {}

CancellationSource& CancellationSource::operator=(CancellationSource&& o) noexcept {
  if (this != &o) {
    // Must come before the old state is let go, or tokens still holding it could never be
    // cancelled.
    Cancel();
    state_ = std::move(o.state_);
  }
  return *this;
}

void CancellationSource::Cancel() {
  if (state_) state_->canceled = true;
}

CancellationToken CancellationSource::Token() const {
  return state_ ? CancellationToken(state_) : CancellationToken::Canceled();
}

}  // namespace engine
