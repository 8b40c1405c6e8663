#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/pair_index.h"
#include "engine/physics/shape.h"

namespace engine::collision {

// Every pair of boxes that overlap (Aabb::Overlaps), each once, for the contact pass. The ends of the
// boxes stay sorted along each axis from step to step; when a step's moves carry one end past another,
// the insertion sort that puts them back in order meets exactly those two, and that is where a pair
// starts or stops overlapping. So a step of small moves costs about one pass over the ends, not a
// test of every box against its neighbours. A big shuffle is swept afresh.
class PairSweep {
 public:
  // This step's boxes. Boxes with a NaN, or a min above its max, overlap nothing.
  void Begin();
  void Add(int slot, const Aabb& box);

  // This step's overlapping pairs, as slots (the lower first), in no particular order.
  const std::vector<std::pair<int, int>>& Pairs();

  // Steps swept afresh so far, for tests that mean to exercise the kept order.
  int fullSweeps() const { return fullSweeps_; }

 private:
  // One end of a box along an axis, as one number in the order of the ends: its place (a float's
  // bits made to sort as integers), then 1 for an upper end, so that at one place lower ends come
  // first and boxes that only touch overlap; then the slot.
  using End = uint64_t;
  static constexpr End kUpper = End{1} << 31;
  static int SlotOf(End e) { return static_cast<int>(e & (kUpper - 1)); }
  static bool Upper(End e) { return e & kUpper; }
  // The same end at this step's place.
  static End Placed(End e, const uint32_t* places) {
    return End{places[2 * SlotOf(e) + Upper(e)]} << 32 | (e & 0xFFFFFFFFu);
  }
  void Leave();
  void Enter();
  bool Resort(int axis, size_t& budget);
  void SweepAfresh();
  void Place(int axis);
  void Cross(End moving, End passed);
  static uint64_t Key(int a, int b) { return uint64_t(uint32_t(a)) << 32 | uint32_t(b); }
  void Begins(int a, int b);
  void Ends(int a, int b);
  void Drop(size_t i);

  std::vector<Aabb> boxes_;        // per slot, this step
  std::vector<uint32_t> places_[3];  // per axis, per slot: lower and upper end's place, as sortable bits
  std::vector<uint32_t> present_;  // per slot: the step that added it
  std::vector<uint8_t> listed_;    // per slot: its ends are in ends_
  std::vector<int> added_;         // this step's slots
  std::vector<int> members_;       // the slots whose ends are in ends_
  uint32_t step_ = 0;
  std::vector<End> ends_[3];       // per axis, in order
  std::vector<std::pair<int, int>> overlapping_;  // every overlapping pair, lower slot first
  PairIndex index_;                // each pair's place in overlapping_
  int fullSweeps_ = 0;
};

}  // namespace engine::collision
