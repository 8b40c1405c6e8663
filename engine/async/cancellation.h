#pragma once
#include <memory>
#include <vector>

namespace engine {

namespace detail {
// Shared flag behind a source and its tokens; a linked token also reads its parents.
struct CancelState {
  bool canceled = false;
  std::vector<std::shared_ptr<const CancelState>> links;
  bool Canceled() const {
    if (canceled) return true;
    for (auto& l : links)
      if (l->Canceled()) return true;
    return false;
  }
};
}  // namespace detail

// Cheap to copy. A default token never cancels.
class CancellationToken {
 public:
  CancellationToken() = default;

  bool IsCancellationRequested() const { return state_ && state_->Canceled(); }
  bool CanBeCanceled() const { return state_ != nullptr; }
  bool operator==(const CancellationToken&) const = default;

  static CancellationToken None() { return {}; }
  // Cancelled as soon as either is.
  static CancellationToken Linked(const CancellationToken& a, const CancellationToken& b);
  // Already cancelled; what a disposed or moved-from source hands out.
  static CancellationToken Canceled();

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<const detail::CancelState> s) : state_(std::move(s)) {}
  std::shared_ptr<const detail::CancelState> state_;
};

// Owner of a cancellation. Its tokens are cancelled by Cancel, Dispose, destruction, and by replacing
// it (source = CancellationSource{}), so a task tied to a source never outlives it.
class CancellationSource {
 public:
  CancellationSource();
  ~CancellationSource();
  CancellationSource(const CancellationSource&) = delete;
  CancellationSource& operator=(const CancellationSource&) = delete;
  CancellationSource(CancellationSource&& o) noexcept;
  CancellationSource& operator=(CancellationSource&& o) noexcept;

  void Cancel();
  void Dispose() { Cancel(); }
  bool IsCancellationRequested() const { return !state_ || state_->canceled; }
  CancellationToken Token() const;

 private:
  std::shared_ptr<detail::CancelState> state_;
};

}  // namespace engine
