#include "engine/physics/pair_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::collision {

namespace {
// A box with a NaN overlaps nothing; it would also break the sort.
bool Comparable(const Aabb& b) {
  return !std::isnan(b.min.x) && !std::isnan(b.min.y) && !std::isnan(b.min.z) && !std::isnan(b.max.x) &&
         !std::isnan(b.max.y) && !std::isnan(b.max.z);
}
}  // namespace

void PairSweep::Begin() {
  if (++step_ == 0) {
    std::fill(present_.begin(), present_.end(), 0);
    std::fill(listed_.begin(), listed_.end(), 0);
    step_ = 1;
  }
  added_.clear();
}

void PairSweep::Add(int slot, const Aabb& box, bool searches) {
  if (!Comparable(box)) return;
  if (slot >= static_cast<int>(boxes_.size())) {
    boxes_.resize(slot + 1);
    searches_.resize(slot + 1);
    present_.resize(slot + 1);
    listed_.resize(slot + 1);
  }
  boxes_[slot] = box;
  searches_[slot] = searches;
  present_[slot] = step_;
  added_.push_back(slot);
}

void PairSweep::Order() {
  // Last step's order, less what left, plus what came.
  size_t kept = 0;
  for (const Entry& e : order_)
    if (present_[e.slot] == step_ && listed_[e.slot] != step_) {
      listed_[e.slot] = step_;
      order_[kept++] = e;
    }
  order_.resize(kept);
  for (int slot : added_)
    if (listed_[slot] != step_) {
      listed_[slot] = step_;
      order_.push_back({0, slot});
    }

  // Sweep along the ground axis the boxes spread over most; switching costs a full sort, so only
  // for a clear gain.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float lo[3] = {kInf, 0, kInf}, hi[3] = {-kInf, 0, -kInf};
  for (int slot : added_)
    for (int a : {0, 2}) {
      const float v = a == 0 ? boxes_[slot].min.x : boxes_[slot].min.z;
      if (std::isfinite(v)) lo[a] = std::min(lo[a], v), hi[a] = std::max(hi[a], v);
    }
  const float spreadX = hi[0] - lo[0], spreadZ = hi[2] - lo[2];
  if (axis_ == 2 && spreadX > 1.5f * spreadZ) axis_ = 0;
  else if (axis_ == 0 && spreadZ > 1.5f * spreadX) axis_ = 2;

  for (Entry& e : order_) e.lo = axis_ == 0 ? boxes_[e.slot].min.x : boxes_[e.slot].min.z;
  // Insertion sort: nearly sorted after a step of small moves; a big shuffle falls back to a full sort.
  const size_t n = order_.size();
  size_t budget = 8 * n + 64;
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) {
    Entry e = order_[i];
    size_t j = i;
    for (; j > 0 && order_[j - 1].lo > e.lo; --j) {
      order_[j] = order_[j - 1];
      if (--budget == 0) break;
    }
    order_[j] = e;
    if (budget == 0) sorted = false;
  }
  if (!sorted) std::sort(order_.begin(), order_.end(), [](const Entry& a, const Entry& b) { return a.lo < b.lo; });
}

void PairSweep::Lay() {
  const size_t n = order_.size();
  for (auto* v : {&lo_, &hi_, &crossLo_, &crossHi_, &upLo_, &upHi_}) v->resize(n);
  search_.resize(n);
  hit_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Aabb& b = boxes_[order_[i].slot];
    const bool alongX = axis_ == 0;
    lo_[i] = order_[i].lo;
    hi_[i] = alongX ? b.max.x : b.max.z;
    crossLo_[i] = alongX ? b.min.z : b.min.x;
    crossHi_[i] = alongX ? b.max.z : b.max.x;
    upLo_[i] = b.min.y;
    upHi_[i] = b.max.y;
    search_[i] = searches_[order_[i].slot];
  }
}

const std::vector<std::pair<int, int>>& PairSweep::Pairs() {
  Order();
  Lay();
  pairs_.clear();
  const size_t n = order_.size();
  const float *lo = lo_.data(), *hi = hi_.data(), *crossLo = crossLo_.data(), *crossHi = crossHi_.data();
  const float *upLo = upLo_.data(), *upHi = upHi_.data();
  const int32_t* search = search_.data();
  int32_t* hit = hit_.data();
  for (size_t i = 0; i < n; ++i) {
    // The boxes that start along the axis before this one ends; the test of each is the same
    // straight run of compares, which the compiler can do several at a time.
    const size_t end = std::upper_bound(lo + i + 1, lo + n, hi[i]) - lo;
    const float aLo = lo[i], aCrossLo = crossLo[i], aCrossHi = crossHi[i], aUpLo = upLo[i], aUpHi = upHi[i];
    const int32_t aSearch = search[i];
    for (size_t j = i + 1; j < end; ++j)
      hit[j] = (aSearch | search[j]) & (crossLo[j] <= aCrossHi) & (aCrossLo <= crossHi[j]) & (upLo[j] <= aUpHi) &
               (aUpLo <= upHi[j]) & (aLo <= hi[j]);
    for (size_t j = i + 1; j < end; ++j)
      if (hit[j]) pairs_.emplace_back(order_[i].slot, order_[j].slot);
  }
  return pairs_;
}

}  // namespace engine::collision
