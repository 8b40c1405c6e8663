#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/shape.h"

namespace engine::collision {

// Every pair of boxes that overlap (Aabb::Overlaps), each once, for the contact pass: the boxes are
// sorted along one ground axis and swept. The order of the last sweep is kept, so a step in which
// things moved a little is sorted in about one pass. Pairs where neither side searches are left out.
class PairSweep {
 public:
  // This step's boxes, slots ascending.
  void Begin();
  void Add(int slot, const Aabb& box, bool searches);

  // visit(slotA, slotB) for each overlapping pair, in no particular order.
  template <class Visit>
  void ForEachPair(Visit&& visit);

 private:
  struct Entry {
    float lo;
    int slot;
  };
  void Order();

  std::vector<Aabb> boxes_;         // per slot, this step
  std::vector<uint8_t> searches_;   // per slot
  std::vector<uint32_t> present_;   // per slot: the step that added it
  std::vector<uint32_t> listed_;    // per slot: the step that put it in order_
  std::vector<int> added_;          // this step's slots
  uint32_t step_ = 0;
  std::vector<Entry> order_;        // along the axis, kept between steps
  struct Sorted {
    float lo, hi;  // along the axis
    int slot;
    bool searches;
    Aabb box;
  };
  std::vector<Sorted> sorted_;      // the boxes in that order
  std::vector<int> hits_;
  int axis_ = 2;                    // 0: x, 2: z
};

template <class Visit>
void PairSweep::ForEachPair(Visit&& visit) {
  Order();
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    const Aabb a = sorted_[i].box;
    const float hi = sorted_[i].hi;
    const bool aSearches = sorted_[i].searches;
    // Without branches, the boxes along the sweep are noted and the overlapping ones kept.
    size_t found = 0;
    for (size_t j = i + 1; j < n && sorted_[j].lo <= hi; ++j) {
      const Aabb& b = sorted_[j].box;
      const bool hit = (aSearches | sorted_[j].searches) & (a.min.x <= b.max.x) & (b.min.x <= a.max.x) &
                       (a.min.y <= b.max.y) & (b.min.y <= a.max.y) & (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
      if (found == hits_.size()) hits_.resize(2 * found + 16);
      hits_[found] = static_cast<int>(j);
      found += hit;
    }
    for (size_t k = 0; k < found; ++k) visit(sorted_[i].slot, sorted_[hits_[k]].slot);
  }
}

}  // namespace engine::collision
