#include "engine/physics/pair_sweep.h"

#include <algorithm>
#include <bit>

namespace engine::collision {

namespace {
float Along(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// False for a NaN too, which would also break the order.
bool Proper(const Aabb& b) { return b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z; }

// A float's bits, turned so that unsigned order is the float's order (-0 and 0 alike).
uint32_t Sortable(float f) {
  const uint32_t bits = std::bit_cast<uint32_t>(f + 0.0f);
  return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}
}  // namespace

void PairSweep::Begin() {
  if (++step_ == 0) {
    std::fill(present_.begin(), present_.end(), 0);
    step_ = 1;
  }
  added_.clear();
}

void PairSweep::Add(int slot, const Aabb& box) {
  if (!Proper(box)) return;
  if (slot >= static_cast<int>(boxes_.size())) {
    boxes_.resize(slot + 1);
    for (auto& places : places_) places.resize(2 * (slot + 1));
    present_.resize(slot + 1);
    listed_.resize(slot + 1);
  }
  boxes_[slot] = box;
  for (int axis = 0; axis < 3; ++axis) {
    places_[axis][2 * slot] = Sortable(Along(box.min, axis));
    places_[axis][2 * slot + 1] = Sortable(Along(box.max, axis));
  }
  present_[slot] = step_;
  added_.push_back(slot);
}

const std::vector<std::pair<int, int>>& PairSweep::Pairs() {
  Leave();
  const size_t before = members_.size();
  Enter();
  // Each new box comes in from beyond the far end, so many of them are cheaper swept afresh.
  bool kept = 4 * (members_.size() - before) <= before;
  // A shuffle crosses about every pair of ends; past a few crossings an end, afresh is cheaper.
  size_t budget = 8 * ends_[0].size() + 256;
  for (int axis = 0; axis < 3 && kept; ++axis) kept = Resort(axis, budget);
  if (!kept) SweepAfresh();
  return overlapping_;
}

// Boxes not added this step leave, with their pairs.
void PairSweep::Leave() {
  size_t kept = 0;
  for (int slot : members_)
    if (present_[slot] == step_)
      members_[kept++] = slot;
    else
      listed_[slot] = 0;
  if (kept == members_.size()) return;
  members_.resize(kept);
  for (auto& ends : ends_) std::erase_if(ends, [&](End e) { return !listed_[SlotOf(e)]; });
  for (size_t i = overlapping_.size(); i-- > 0;)
    if (!listed_[overlapping_[i].first] || !listed_[overlapping_[i].second]) Drop(i);
}

// New boxes' ends go at the far end of each axis, past every other box, so they overlap nothing yet;
// the sort then brings them in.
void PairSweep::Enter() {
  for (int slot : added_) {
    if (listed_[slot]) continue;
    listed_[slot] = 1;
    members_.push_back(slot);
    for (auto& ends : ends_) ends.push_back(End(slot)), ends.push_back(End(slot) | kUpper);
  }
}

// Brings one axis into order for this step's boxes, telling each pair of ends that cross; false when
// that would take more than budget crossings (the ends are then still all there, in some order).
bool PairSweep::Resort(int axis, size_t& budget) {
  End* ends = ends_[axis].data();
  const uint32_t* places = places_[axis].data();
  End last = 0;  // the greatest end sorted so far
  for (size_t i = 0, n = ends_[axis].size(); i < n; ++i) {
    const End e = Placed(ends[i], places);
    if (last <= e) {  // in place, as nearly every end is after a step of small moves
      ends[i] = last = e;
      continue;
    }
    size_t j = i;
    for (; j > 0 && e < ends[j - 1]; --j) {
      if (budget == 0) {
        ends[j] = e;
        return false;
      }
      --budget;
      Cross(e, ends[j - 1]);
      ends[j] = ends[j - 1];
    }
    ends[j] = e;
    last = ends[i];
  }
  return true;
}

// This step's places into the ends of one axis.
void PairSweep::Place(int axis) {
  const uint32_t* places = places_[axis].data();
  for (End& e : ends_[axis]) e = Placed(e, places);
}

// A lower end moving below an upper one: the two boxes now overlap along this axis, and overlap when
// they do along the others too. An upper end moving below a lower one: they no longer overlap.
void PairSweep::Cross(End moving, End passed) {
  const int a = SlotOf(moving), b = SlotOf(passed);
  if (a == b || Upper(moving) == Upper(passed)) return;
  if (Upper(moving))
    Ends(a, b);
  else if (boxes_[a].Overlaps(boxes_[b]))
    Begins(a, b);
}

void PairSweep::SweepAfresh() {
  ++fullSweeps_;
  for (int axis = 0; axis < 3; ++axis) {
    Place(axis);
    std::sort(ends_[axis].begin(), ends_[axis].end());
  }
  overlapping_.clear();
  index_ = PairIndex();
  // Along x: each box against the boxes open where it starts.
  std::vector<int> open, where(boxes_.size());
  for (End e : ends_[0]) {
    const int slot = SlotOf(e);
    if (Upper(e)) {
      const int last = open.back();
      open[where[slot]] = last;
      where[last] = where[slot];
      open.pop_back();
      continue;
    }
    for (int other : open)
      if (boxes_[slot].Overlaps(boxes_[other])) Begins(slot, other);
    where[slot] = static_cast<int>(open.size());
    open.push_back(slot);
  }
}

void PairSweep::Begins(int a, int b) {
  if (b < a) std::swap(a, b);
  const uint64_t key = Key(a, b);
  if (index_.Find(key) != PairIndex::kNone) return;  // another axis brought it in this step
  index_.Insert(key, static_cast<uint32_t>(overlapping_.size()));
  overlapping_.emplace_back(a, b);
}

void PairSweep::Ends(int a, int b) {
  if (b < a) std::swap(a, b);
  const uint32_t at = index_.Find(Key(a, b));
  if (at != PairIndex::kNone) Drop(at);
}

void PairSweep::Drop(size_t i) {
  index_.Erase(Key(overlapping_[i].first, overlapping_[i].second));
  if (i + 1 != overlapping_.size()) {
    overlapping_[i] = overlapping_.back();
    index_.Move(Key(overlapping_[i].first, overlapping_[i].second), static_cast<uint32_t>(i));
  }
  overlapping_.pop_back();
}

}  // namespace engine::collision
