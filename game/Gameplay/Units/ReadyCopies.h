#pragma once
#include <algorithm>
#include <deque>

#include "engine/core/life.h"

namespace Quorvane {

// A unit pool's waiting copies, oldest first, held by handle so a copy destroyed with its scene
// while waiting reads as gone and is dropped when reached.
template <class T>
class ReadyCopies {
 public:
  int Count() const { return static_cast<int>(_copies.size()); }
  void Add(T& copy) { _copies.emplace_back(&copy); }

  // The oldest copy still alive, taken out; null when none waits.
  T* TakeOldest() {
    while (!_copies.empty()) {
      T* copy = _copies.front().Get();
      _copies.pop_front();
      if (copy) return copy;
    }
    return nullptr;
  }

  // Whether this copy already waits here in its current life.
  bool Holds(const T& copy) const {
    return std::any_of(_copies.begin(), _copies.end(), [&](const auto& h) { return h.Raw() == &copy && h; });
  }

 private:
  std::deque<engine::Handle<T>> _copies;
};

}  // namespace Quorvane
