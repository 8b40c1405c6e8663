#pragma once
#include <cstdint>
#include <utility>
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

  // This step's overlapping pairs, as slots, in no particular order.
  const std::vector<std::pair<int, int>>& Pairs();

 private:
  struct Entry {
    float lo;
    int slot;
  };
  void Order();
  void Lay();

  std::vector<Aabb> boxes_;        // per slot, this step
  std::vector<uint8_t> searches_;  // per slot
  std::vector<uint32_t> present_;  // per slot: the step that added it
  std::vector<uint32_t> listed_;   // per slot: the step that put it in order_
  std::vector<int> added_;         // this step's slots
  uint32_t step_ = 0;
  int axis_ = 2;                   // 0: x, 2: z
  std::vector<Entry> order_;       // along the axis, kept between steps
  // The boxes in that order, one array per bound: along the axis, across it, and up.
  std::vector<float> lo_, hi_, crossLo_, crossHi_, upLo_, upHi_;
  std::vector<int32_t> search_, hit_;
  std::vector<std::pair<int, int>> pairs_;
};

}  // namespace engine::collision
