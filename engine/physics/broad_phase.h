#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/shape.h"

namespace engine::collision {

// A uniform grid over the ground plane (x, z) holding slot numbers by their bounds; the map is flat,
// so height is left to each cell's span and each entry's bounds. Queries may visit a slot more
// than once; callers remove repeats. Slots whose bounds leave the grid, or that
// would fill too many cells, sit in a short list that every query visits; when that list grows
// the grid is rebuilt around what it holds.
class BroadPhase {
 public:
  // A slot as a cell holds it: its bounds and layer bit beside it, so most candidates are turned
  // down without a look at the slot itself.
  struct Entry {
    Aabb box;
    int slot;
    uint32_t layers;
  };
  using List = std::vector<Entry>;

  void Set(int slot, const Aabb& box, uint32_t layers);
  void Remove(int slot);
  int size() const { return count_; }
  bool WantsRebuild() const;
  void Rebuild();

  // Visits the lists of slots whose bounds may overlap box: visit(const List&).
  template <class Visit>
  void Query(const Aabb& box, Visit&& visit) const;

  // Walks the cells along a ray in order. visit(list, floor) sees the slots of each cell, highest
  // top first, floor being the lowest the ray gets there: entries whose top lies below it cannot be
  // hit. After each cell done(tExit) is asked whether the walk may stop, tExit being the distance
  // where the ray leaves it. inverse is 1/direction per axis (infinite where that is 0).
  template <class Visit, class Done>
  void Walk(Vector3 origin, Vector3 direction, Vector3 inverse, float maxDistance, Visit&& visit, Done&& done) const;

 private:
  struct Item {
    Aabb box;
    uint32_t layers = 0;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cell range; empty when outside
    int outsideAt = -1;
    bool used = false;
  };
  struct Span {
    float lo = std::numeric_limits<float>::infinity(), hi = -std::numeric_limits<float>::infinity();
  };

  bool CellRange(const Aabb& b, int& x0, int& z0, int& x1, int& z1) const;
  void Place(int slot);
  void Unplace(int slot);
  void Reshape(int slot);  // new bounds, same cells
  static void Insert(List& list, const Entry& e);  // keeps the highest tops first
  void Respan(size_t cell);

  std::vector<Item> items_;
  std::vector<List> cells_;
  std::vector<Span> spans_;  // per cell: the heights its entries cover
  List outside_;
  float originX_ = 0, originZ_ = 0, cell_ = 1, inv_ = 1;
  float minY_ = 0, maxY_ = 0;
  int nx_ = 0, nz_ = 0;
  int count_ = 0, builtFor_ = 0;
};

template <class Visit>
void BroadPhase::Query(const Aabb& box, Visit&& visit) const {
  if (!outside_.empty()) visit(outside_);
  if (nx_ == 0) return;
  int x0 = static_cast<int>(std::floor((box.min.x - originX_) * inv_));
  int x1 = static_cast<int>(std::floor((box.max.x - originX_) * inv_));
  int z0 = static_cast<int>(std::floor((box.min.z - originZ_) * inv_));
  int z1 = static_cast<int>(std::floor((box.max.z - originZ_) * inv_));
  if (x1 < 0 || z1 < 0 || x0 >= nx_ || z0 >= nz_) return;
  x0 = std::max(x0, 0), z0 = std::max(z0, 0), x1 = std::min(x1, nx_ - 1), z1 = std::min(z1, nz_ - 1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const auto& list = cells_[static_cast<size_t>(z) * nx_ + x];
      if (!list.empty()) visit(list);
    }
}

template <class Visit, class Done>
void BroadPhase::Walk(Vector3 o, Vector3 d, Vector3 inv, float maxDistance, Visit&& visit, Done&& done) const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  if (!outside_.empty()) visit(outside_, -kInf);
  if (nx_ == 0 || minY_ > maxY_) return;
  // Clip the ray to the grid's box.
  float t0 = 0, t1 = maxDistance;
  auto clip = [&](float oc, float dc, float ic, float lo, float hi) {
    if (std::fabs(dc) < 1e-12f) {
      if (oc < lo || oc > hi) t1 = -1;
      return;
    }
    float a = (lo - oc) * ic, b = (hi - oc) * ic;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  };
  clip(o.x, d.x, inv.x, originX_, originX_ + cell_ * nx_);
  clip(o.y, d.y, inv.y, minY_, maxY_);
  clip(o.z, d.z, inv.z, originZ_, originZ_ + cell_ * nz_);
  if (t0 > t1) return;
  float px = o.x + d.x * t0 - originX_, pz = o.z + d.z * t0 - originZ_;
  int ix = std::clamp(static_cast<int>(std::floor(px * inv_)), 0, nx_ - 1);
  int iz = std::clamp(static_cast<int>(std::floor(pz * inv_)), 0, nz_ - 1);
  int sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), sz = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
  float nextX = sx == 0 ? kInf : (originX_ + cell_ * static_cast<float>(ix + (sx > 0)) - o.x) * inv.x;
  float nextZ = sz == 0 ? kInf : (originZ_ + cell_ * static_cast<float>(iz + (sz > 0)) - o.z) * inv.z;
  float stepX = sx == 0 ? kInf : cell_ * std::fabs(inv.x), stepZ = sz == 0 ? kInf : cell_ * std::fabs(inv.z);
  float enter = t0;
  for (;;) {
    const size_t cell = static_cast<size_t>(iz) * nx_ + ix;
    float exit = std::min(std::min(nextX, nextZ), t1);
    // Skip a cell the ray passes over or under.
    float y0 = o.y + d.y * enter, y1 = o.y + d.y * exit;
    float low = std::min(y0, y1);
    if (std::max(y0, y1) >= spans_[cell].lo && low <= spans_[cell].hi) visit(cells_[cell], low);
    enter = exit;
    if (done(exit) || exit >= t1) return;
    if (nextX < nextZ) {
      ix += sx;
      if (ix < 0 || ix >= nx_) return;
      nextX += stepX;
    } else {
      iz += sz;
      if (iz < 0 || iz >= nz_) return;
      nextZ += stepZ;
    }
  }
}

}  // namespace engine::collision
