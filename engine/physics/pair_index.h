#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::collision {

// Where each live pair key sits in a list kept elsewhere: an open-addressed table, so a step's few
// thousand look-ups take a probe or two each. Keys are never 0.
class PairIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  uint32_t Find(uint64_t key) const;
  // key must not be in the index yet.
  void Insert(uint64_t key, uint32_t at);
  // key must be in the index.
  void Move(uint64_t key, uint32_t at);
  void Erase(uint64_t key);
  size_t size() const { return size_; }

 private:
  struct Entry {
    uint64_t key = 0;
    uint32_t at = 0;
  };
  size_t Home(uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> shift_; }
  size_t Probe(uint64_t key) const;
  void Grow();

  std::vector<Entry> table_;
  int shift_ = 64;
  size_t size_ = 0;
};

}  // namespace engine::collision
