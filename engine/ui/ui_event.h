#pragma once
#include <functional>
#include <vector>

namespace engine {

// Listeners added and removed in code. A listener may add or remove listeners while the event runs:
// one removed during an invocation is not called after its removal; one added is called next time.
template <class... Args>
class UiEvent {
 public:
  int AddListener(std::function<void(Args...)> fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void RemoveListener(int id) { std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) {
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (auto& e : listeners_) ids.push_back(e.id);
    for (int id : ids) {
      for (auto& e : listeners_) {
        if (e.id != id) continue;
        auto fn = e.fn;  // the listener may remove itself
        fn(args...);
        break;
      }
    }
  }

 private:
  struct Entry {
    int id;
    std::function<void(Args...)> fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

}  // namespace engine
