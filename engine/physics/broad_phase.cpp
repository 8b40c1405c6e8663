/*
 * Sorts item boxes into a uniform grid over x and z, each box copied into every cell it covers.
 * Boxes that leave the grid, cover too many cells or arrive while there is no grid go to the
 * outside list instead. Set and Remove keep the items, cell lists, height spans and outside list
 * in step through Place and Unplace. Rebuild fits a new grid to the current items and places them
 * all again; WantsRebuild only says when that is due, and the caller has to act on it.
 */
#include "engine/physics/broad_phase.h"

namespace engine::collision {

namespace {
constexpr int kMaxCellsPerAxis = 256;
constexpr int kMaxCellsPerItem = 64;
}  // namespace

bool BroadPhase::CellRange(const Aabb& b, int& x0, int& z0, int& x1, int& z1) const {
  if (nx_ == 0) return false;
  // floor matters left of the origin: -0.5 becomes -1 and is refused below, where a plain cast
  // would give cell 0.
  x0 = static_cast<int>(std::floor((b.min.x - originX_) * inv_));
  x1 = static_cast<int>(std::floor((b.max.x - originX_) * inv_));
  z0 = static_cast<int>(std::floor((b.min.z - originZ_) * inv_));
  z1 = static_cast<int>(std::floor((b.max.z - originZ_) * inv_));
  // The whole box must lie on the grid; one edge beyond it is enough to refuse it.
  if (x0 < 0 || z0 < 0 || x1 >= nx_ || z1 >= nz_) return false;
  // 8 by 8 cells just fit the limit of 64, while 9 by 8 do not.
  return (x1 - x0 + 1) * (z1 - z0 + 1) <= kMaxCellsPerItem;
}

void BroadPhase::Place(int slot) {
  Item& it = items_[slot];
  if (CellRange(it.box, it.x0, it.z0, it.x1, it.z1)) {
    for (int z = it.z0; z <= it.z1; ++z)
      for (int x = it.x0; x <= it.x1; ++x) {
        size_t cell = static_cast<size_t>(z) * nx_ + x;
        Insert(cells_[cell], {it.box, slot, it.layers});
        spans_[cell].lo = std::min(spans_[cell].lo, it.box.min.y);
        spans_[cell].hi = std::max(spans_[cell].hi, it.box.max.y);
      }
    minY_ = std::min(minY_, it.box.min.y);
    maxY_ = std::max(maxY_, it.box.max.y);
  } else {
    // An empty range, so loops over this item's cells do nothing while it is outside.
    it.x0 = it.z0 = 0;
    it.x1 = it.z1 = -1;
    it.outsideAt = static_cast<int>(outside_.size());
    outside_.push_back({it.box, slot, it.layers});
  }
}

void BroadPhase::Unplace(int slot) {
  Item& it = items_[slot];
  if (it.outsideAt >= 0) {
    // The last entry fills the gap, and its item is told the new index. If the item is itself the
    // last, that write hits its own index, so the reset to -1 has to come after.
    Entry last = outside_.back();
    outside_[it.outsideAt] = last;
    items_[last.slot].outsideAt = it.outsideAt;
    outside_.pop_back();
    it.outsideAt = -1;
    return;
  }
  for (int z = it.z0; z <= it.z1; ++z)
    for (int x = it.x0; x <= it.x1; ++x) {
      size_t cell = static_cast<size_t>(z) * nx_ + x;
      auto& list = cells_[cell];
      auto found = std::find_if(list.begin(), list.end(), [slot](const Entry& e) { return e.slot == slot; });
      if (found != list.end()) list.erase(found);
      // The removed box may have been the one that set the cell's lowest or highest point.
      Respan(cell);
    }
}

void BroadPhase::Insert(List& list, const Entry& e) {
  // Lists run from the highest top down, with equal tops in order of arrival: a top of 6 added to
  // 9, 6, 4 goes in before the 4.
  auto at = std::find_if(list.begin(), list.end(), [&](const Entry& o) { return o.box.max.y < e.box.max.y; });
  list.insert(at, e);
}

void BroadPhase::Respan(size_t cell) {
  Span s;
  for (const Entry& e : cells_[cell]) {
    s.lo = std::min(s.lo, e.box.min.y);
    s.hi = std::max(s.hi, e.box.max.y);
  }
  spans_[cell] = s;
}

// Updates the entries of an item whose cell range is unchanged. It reads the box and layers from
// the item, so Set stores them first.
void BroadPhase::Reshape(int slot) {
  Item& it = items_[slot];
  for (int z = it.z0; z <= it.z1; ++z)
    for (int x = it.x0; x <= it.x1; ++x) {
      size_t cell = static_cast<size_t>(z) * nx_ + x;
      auto& list = cells_[cell];
      auto found = std::find_if(list.begin(), list.end(), [slot](const Entry& e) { return e.slot == slot; });
      // A move along the ground keeps the heights: the entry keeps its place and the cell its span.
      if (found != list.end() && found->box.min.y == it.box.min.y && found->box.max.y == it.box.max.y) {
        *found = {it.box, slot, it.layers};
        continue;
      }
      if (found != list.end()) list.erase(found);
      Insert(list, {it.box, slot, it.layers});
      Respan(cell);
    }
}

void BroadPhase::Set(int slot, const Aabb& box, uint32_t layers) {
  if (slot >= static_cast<int>(items_.size())) items_.resize(slot + 1);
  Item& it = items_[slot];
  if (it.used) {
    int x0, z0, x1, z1;
    bool inGrid = CellRange(box, x0, z0, x1, z1);
    // Most moves stay within the same cells.
    if (inGrid && it.outsideAt < 0 && x0 == it.x0 && z0 == it.z0 && x1 == it.x1 && z1 == it.z1) {
      it.box = box;
      it.layers = layers;
      Reshape(slot);
      // The overall heights only widen here and in Place; Rebuild is what tightens them again.
      minY_ = std::min(minY_, box.min.y);
      maxY_ = std::max(maxY_, box.max.y);
      return;
    }
    // Unplace needs the old cell range, which Place overwrites.
    Unplace(slot);
  } else {
    it.used = true;
    ++count_;
  }
  it.box = box;
  it.layers = layers;
  Place(slot);
}

void BroadPhase::Remove(int slot) {
  if (slot < 0 || slot >= static_cast<int>(items_.size()) || !items_[slot].used) return;
  Unplace(slot);
  // Only after Unplace, which reads the cell range and outside index that this wipes.
  items_[slot] = Item{};
  --count_;
}

bool BroadPhase::WantsRebuild() const {
  int outside = static_cast<int>(outside_.size());
  // With 80 items, the 19th one outside asks for a rebuild.
  if (outside > 8 + count_ / 8) return true;
  // A grid built for 100 items is outgrown at 233.
  return count_ > 2 * builtFor_ + 32;
}

void BroadPhase::Rebuild() {
  // Set before the early return, so an emptied grid also counts as built for 0.
  builtFor_ = count_;
  cells_.clear();
  spans_.clear();
  outside_.clear();
  nx_ = nz_ = 0;
  if (count_ == 0) return;
  // Cell size: the median footprint, so a typical item covers about four cells.
  Aabb all{};
  bool first = true;
  std::vector<float> sizes;
  sizes.reserve(count_);
  for (const Item& it : items_) {
    if (!it.used) continue;
    if (first) all = it.box, first = false;
    else all.Encapsulate(it.box);
    sizes.push_back(std::max(it.box.max.x - it.box.min.x, it.box.max.z - it.box.min.z));
  }
  // Puts the median in the middle place without a full sort. There is at least one size, as count_
  // is not 0 here.
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  float width = all.max.x - all.min.x, depth = all.max.z - all.min.z;
  // The floor of 0.25 keeps tiny or flat items from giving a cell size of 0. The other two bounds
  // hold the grid to its limit: a width of 508 needs cells of at least 2, which makes 254 plus the
  // 2 at the margins.
  cell_ = std::max({sizes[sizes.size() / 2], 0.25f, width / (kMaxCellsPerAxis - 2), depth / (kMaxCellsPerAxis - 2)});
  inv_ = 1.0f / cell_;
  // One spare cell before the lowest box, so items can drift a little past the old bounds and stay
  // on the grid.
  originX_ = all.min.x - cell_;
  originZ_ = all.min.z - cell_;
  nx_ = std::min(kMaxCellsPerAxis, static_cast<int>(std::ceil(width * inv_)) + 2);
  nz_ = std::min(kMaxCellsPerAxis, static_cast<int>(std::ceil(depth * inv_)) + 2);
  cells_.assign(static_cast<size_t>(nx_) * nz_, {});
  spans_.assign(cells_.size(), {});
  // Start from an empty range; each Place below widens it.
  minY_ = std::numeric_limits<float>::infinity();
  maxY_ = -minY_;
  for (int slot = 0; slot < static_cast<int>(items_.size()); ++slot) {
    Item& it = items_[slot];
    if (!it.used) continue;
    // The outside list was cleared, so an old index points at nothing, and Place does not reset it
    // for items that land on the grid.
    it.outsideAt = -1;
    Place(slot);
  }
}

}  // namespace engine::collision
