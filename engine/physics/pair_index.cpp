#include "engine/physics/pair_index.h"

#include <bit>
#include <utility>

namespace engine::collision {

// The entry holding key, or the empty one where it would go.
size_t PairIndex::Probe(uint64_t key) const {
  const size_t mask = table_.size() - 1;
  size_t i = Home(key);
  while (table_[i].key != 0 && table_[i].key != key) i = (i + 1) & mask;
  return i;
}

uint32_t PairIndex::Find(uint64_t key) const {
  if (table_.empty()) return kNone;
  const Entry& e = table_[Probe(key)];
  return e.key == key ? e.at : kNone;
}

void PairIndex::Insert(uint64_t key, uint32_t at) {
  // At most half full, so probes stay short.
  if (2 * (size_ + 1) > table_.size()) Grow();
  table_[Probe(key)] = {key, at};
  ++size_;
}

void PairIndex::Move(uint64_t key, uint32_t at) { table_[Probe(key)].at = at; }

void PairIndex::Erase(uint64_t key) {
  if (table_.empty()) return;
  const size_t mask = table_.size() - 1;
  size_t hole = Probe(key);
  if (table_[hole].key != key) return;
  --size_;
  // Shift back the entries after the hole that would no longer be found past it.
  for (size_t i = (hole + 1) & mask; table_[i].key != 0; i = (i + 1) & mask) {
    const size_t home = Home(table_[i].key);
    const bool reachable = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (reachable) continue;
    table_[hole] = table_[i];
    hole = i;
  }
  table_[hole] = {};
}

void PairIndex::Grow() {
  std::vector<Entry> old = std::move(table_);
  const size_t capacity = old.empty() ? 64 : 2 * old.size();
  table_.assign(capacity, Entry{});
  shift_ = 64 - std::countr_zero(capacity);
  for (const Entry& e : old)
    if (e.key != 0) table_[Probe(e.key)] = e;
}

}  // namespace engine::collision
