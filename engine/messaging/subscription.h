#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class DisposableBag;

namespace detail {
// What a subscription calls back into; brokers hand out weak references to it.
class Unsubscriber {
 public:
  virtual ~Unsubscriber() = default;
  virtual void Unsubscribe(uint64_t id) = 0;
};
}  // namespace detail

// One handler's place in a broker. Unsubscribes when disposed or destroyed; safe to keep after
// the broker is gone.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::Unsubscriber> from, uint64_t id) : from_(std::move(from)), id_(id) {}
  ~Subscription() { Dispose(); }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept : from_(std::move(o.from_)), id_(o.id_) { o.id_ = 0; }
  Subscription& operator=(Subscription&& o) noexcept;

  void Dispose();
  // Subscribed, and the broker still lives.
  bool active() const { return id_ != 0 && !from_.expired(); }
  // Hands this subscription to a bag.
  void AddTo(DisposableBag& bag) &&;

 private:
  std::weak_ptr<detail::Unsubscriber> from_;
  uint64_t id_ = 0;
};

// Subscriptions that end together: when Dispose is called, or when the bag goes.
class DisposableBag {
 public:
  DisposableBag() = default;
  ~DisposableBag() { Dispose(); }
  DisposableBag(const DisposableBag&) = delete;
  DisposableBag& operator=(const DisposableBag&) = delete;
  DisposableBag(DisposableBag&&) noexcept = default;
  DisposableBag& operator=(DisposableBag&& o) noexcept;

  void Add(Subscription subscription);
  // Disposes everything added so far, in the order added; the bag can be used again.
  void Dispose();
  size_t size() const { return items_.size(); }

 private:
  std::vector<Subscription> items_;
};

}  // namespace engine
