#include "engine/messaging/subscription.h"

namespace engine {

Subscription& Subscription::operator=(Subscription&& o) noexcept {
  if (this != &o) {
    Dispose();
    from_ = std::move(o.from_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

void Subscription::Dispose() {
  if (id_ == 0) return;
  uint64_t id = id_;
  id_ = 0;
  if (auto from = from_.lock()) from->Unsubscribe(id);
  from_.reset();
}

void Subscription::AddTo(DisposableBag& bag) && { bag.Add(std::move(*this)); }

DisposableBag& DisposableBag::operator=(DisposableBag&& o) noexcept {
  if (this != &o) {
    Dispose();
    items_ = std::move(o.items_);
    o.items_.clear();
  }
  return *this;
}

void DisposableBag::Add(Subscription subscription) { items_.push_back(std::move(subscription)); }

void DisposableBag::Dispose() {
  // Taken out first so that the bag is empty again even if it is refilled meanwhile.
  std::vector<Subscription> items;
  items.swap(items_);
  for (auto& s : items) s.Dispose();
}

}  // namespace engine
