#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/messaging/subscription.h"

namespace engine {

// Synchronous delivery of one message type. Handlers run in subscription order. A handler may
// publish again, subscribe (the new handler waits for the next message) or unsubscribe itself or
// others (a removed handler not yet reached is skipped).
template <class T>
class Broker {
 public:
  using Handler = std::function<void(const T&)>;

  Broker() : state_(std::make_shared<State>()) {}
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  Subscription Subscribe(Handler handler) {
    uint64_t id = state_->nextId++;
    state_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), true}));
    return Subscription(std::weak_ptr<detail::Unsubscriber>(state_), id);
  }

  void Publish(const T& message) const {
    // Held locally: a handler may destroy this broker mid-delivery.
    std::shared_ptr<State> state = state_;
    DeliveryGuard guard{*state};
    const size_t count = state->slots.size();  // later subscribers wait for the next message
    for (size_t i = 0; i < count; ++i) {
      Slot& slot = *state->slots[i];
      if (slot.live) slot.handler(message);
    }
  }

  size_t subscriberCount() const {
    return std::count_if(state_->slots.begin(), state_->slots.end(), [](auto& s) { return s->live; });
  }

 private:
  struct Slot {
    uint64_t id;
    Handler handler;
    bool live;
  };
  struct State : detail::Unsubscriber {
    // Slots keep their address while the vector grows, so a running handler is never moved.
    std::vector<std::unique_ptr<Slot>> slots;
    uint64_t nextId = 1;
    int depth = 0;
    bool dirty = false;

    void Unsubscribe(uint64_t id) override {
      // Ids only grow, so the slots stay sorted by id.
      auto it = std::lower_bound(slots.begin(), slots.end(), id, [](auto& s, uint64_t v) { return s->id < v; });
      if (it == slots.end() || (*it)->id != id || !(*it)->live) return;
      (*it)->live = false;
      dirty = true;
      // A handler may be running; dead slots are dropped only once no delivery is under way.
      if (depth == 0) Compact();
    }
    void Compact() {
      std::erase_if(slots, [](auto& s) { return !s->live; });
      dirty = false;
    }
  };
  struct DeliveryGuard {
    State& state;
    explicit DeliveryGuard(State& s) : state(s) { ++state.depth; }
    ~DeliveryGuard() {
      if (--state.depth == 0 && state.dirty) state.Compact();
    }
  };

  std::shared_ptr<State> state_;
};

}  // namespace engine
