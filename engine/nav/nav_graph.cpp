/*
 * Builds a grid of ground cells from polygons and answers questions about it: nearest cell,
 * connection and line of sight. The Bake overloads narrow down to one, which fills the ground and
 * passes it to FromCells. Cuts are kept as a cover count beside the ground, and a cell is walkable
 * when it is ground with no cover. Block, Unblock and ClearBlocked change that count at once, but
 * area labels stay as they were until Relabel runs, so it has to follow before area queries
 * reflect the change.
 */
#include "engine/nav/nav_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

// A cell coordinate as an int, held to [-1, size] first: a point far off the grid (or not a number)
// must not reach a float-to-int cast that cannot hold it.
int CellIndex(float f, int size) {
  // Negated so that NaN goes to -1. Both -1 and size lie just off the grid: with size 10 a value
  // of 12.7 gives 10, which callers clamp or reject.
  if (!(f >= -1.0f)) return -1;
  if (f >= static_cast<float>(size)) return size;
  return static_cast<int>(f);
}
int FloorCell(float f, int size) { return CellIndex(std::floor(f), size); }
int CeilCell(float f, int size) { return CellIndex(std::ceil(f), size); }

// A grid side the bake will make; past it the bounds or the cell size are not a map's.
constexpr int kMaxBakeSide = 1 << 14;

GroundPolygon HexCorners(const WalkableHex& h) {
  GroundPolygon p;
  for (int j = 0; j < 6; ++j) {
    float a = (h.cornerAngle - 60.0f * j) * kDeg2Rad;
    p.push_back({h.centre.x + h.circumradius * std::cos(a), h.centre.y + h.circumradius * std::sin(a)});
  }
  return p;
}

Rect Cover(std::span<const GroundPolygon> polygons, float cellSize) {
  float inf = std::numeric_limits<float>::infinity();
  Vector2 lo{inf, inf}, hi{-inf, -inf};
  for (auto& poly : polygons)
    for (Vector2 v : poly) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
  if (lo.x > hi.x) return {};
  // Rounded outward to multiples of the cell size: at 0.5, x from 0.3 to 1.2 becomes 0 to 1.5,
  // three cells.
  lo = {std::floor(lo.x / cellSize) * cellSize, std::floor(lo.y / cellSize) * cellSize};
  hi = {std::ceil(hi.x / cellSize) * cellSize, std::ceil(hi.y / cellSize) * cellSize};
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace

NavGraph NavGraph::Bake(std::string name, std::span<const WalkableHex> hexes, float cellSize) {
  std::vector<GroundPolygon> polys;
  for (auto& h : hexes) polys.push_back(HexCorners(h));
  return Bake(std::move(name), polys, cellSize);
}

NavGraph NavGraph::Bake(std::string name, std::span<const WalkableHex> hexes, float cellSize, Rect bounds) {
  std::vector<GroundPolygon> polys;
  for (auto& h : hexes) polys.push_back(HexCorners(h));
  return Bake(std::move(name), polys, cellSize, bounds);
}

NavGraph NavGraph::Bake(std::string name, std::span<const GroundPolygon> polygons, float cellSize) {
  return Bake(std::move(name), polygons, cellSize, Cover(polygons, cellSize));
}

NavGraph NavGraph::Bake(std::string name, std::span<const GroundPolygon> polygons, float cellSize, Rect bounds) {
  // The small deduction stops rounding noise from adding a column: 3.00001 cells give 3, while 3.2
  // give 4. A negative width ends as 0.
  int w = std::max(0, CeilCell(bounds.width / cellSize - 1e-4f, kMaxBakeSide));
  int h = std::max(0, CeilCell(bounds.height / cellSize - 1e-4f, kMaxBakeSide));
  std::vector<uint8_t> ground(static_cast<size_t>(w) * h, 0);
  for (auto& poly : polygons) {
    if (poly.size() < 3) continue;
    // Only the cells under the polygon's box need the inside test.
    float lx = poly[0].x, hx = lx, lz = poly[0].y, hz = lz;
    for (Vector2 v : poly) {
      lx = std::min(lx, v.x), hx = std::max(hx, v.x);
      lz = std::min(lz, v.y), hz = std::max(hz, v.y);
    }
    // A polygon wholly off the grid leaves the range empty: far left gives x1 = -1, far right x0 =
    // w.
    int x0 = std::max(0, FloorCell((lx - bounds.x) / cellSize, w));
    int x1 = std::min(w - 1, FloorCell((hx - bounds.x) / cellSize, w));
    int z0 = std::max(0, FloorCell((lz - bounds.y) / cellSize, h));
    int z1 = std::min(h - 1, FloorCell((hz - bounds.y) / cellSize, h));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        Vector2 c{bounds.x + (x + 0.5f) * cellSize, bounds.y + (z + 0.5f) * cellSize};
        if (PointInPolygon(c, poly)) ground[static_cast<size_t>(z) * w + x] = 1;
      }
  }
  return FromCells(std::move(name), cellSize, bounds.min(), w, h, std::move(ground));
}

NavGraph NavGraph::FromCells(std::string name, float cellSize, Vector2 origin, int width, int height,
                             std::vector<uint8_t> ground) {
  NavGraph g(std::move(name));
  g.cellSize_ = cellSize;
  g.origin_ = origin;
  g.width_ = width;
  g.height_ = height;
  g.ground_ = std::move(ground);
  // Forces the size the index arithmetic relies on; short input is padded with non-ground and
  // extra cells are dropped.
  g.ground_.resize(static_cast<size_t>(width) * height, 0);
  // Relabel reads the cover, so the arrays must exist first.
  g.Allocate();
  g.Relabel();
  return g;
}

void NavGraph::Allocate() {
  cover_.assign(ground_.size(), 0);
  area_.assign(ground_.size(), 0);
}

int NavGraph::CellAt(Vector3 p) const {
  if (empty()) return -1;
  float fx = (p.x - origin_.x) / cellSize_, fz = (p.z - origin_.y) / cellSize_;
  // Tested before the cast, which would truncate -0.3 to cell 0. NaN fails as well.
  if (!(fx >= 0 && fz >= 0 && fx < width_ && fz < height_)) return -1;
  return CellAt(static_cast<int>(fx), static_cast<int>(fz));
}

Vector3 NavGraph::CellCentre(int cell, float y) const {
  return {origin_.x + (CellX(cell) + 0.5f) * cellSize_, y, origin_.y + (CellZ(cell) + 0.5f) * cellSize_};
}

Vector3 NavGraph::ClosestPointInCell(int cell, Vector3 p) const {
  // A point exactly on the far edge would count as the next cell in CellAt.
  float inset = cellSize_ * 1e-3f;
  float x0 = origin_.x + CellX(cell) * cellSize_, z0 = origin_.y + CellZ(cell) * cellSize_;
  return {std::clamp(p.x, x0 + inset, x0 + cellSize_ - inset), p.y,
          std::clamp(p.z, z0 + inset, z0 + cellSize_ - inset)};
}

int NavGraph::Nearest(Vector3 p, NearestConstraint constraint, uint32_t area) const {
  if (empty()) return -1;
  bool walkable = constraint.walkableOnly || area != 0;
  auto fits = [&](int c) {
    if (!walkable) return ground_[c] != 0;
    // Cover is tested beside the label because a cell blocked since the last Relabel still carries
    // its old one.
    return ground_[c] && !cover_[c] && (area == 0 || area_[c] == area);
  };
  float fx = (p.x - origin_.x) / cellSize_, fz = (p.z - origin_.y) / cellSize_;
  int cx = std::clamp(FloorCell(fx, width_), 0, width_ - 1);
  int cz = std::clamp(FloorCell(fz, height_), 0, height_ - 1);
  float maxD2 = constraint.maxDistance * constraint.maxDistance;
  auto dist2 = [&](int x, int z) {
    float dx = origin_.x + (x + 0.5f) * cellSize_ - p.x, dz = origin_.y + (z + 0.5f) * cellSize_ - p.z;
    return dx * dx + dz * dz;
  };
  // Inside the grid the cell under p holds the nearest centre of all.
  int here = cz * width_ + cx;
  bool inside = fx >= 0 && fz >= 0 && fx < width_ && fz < height_;
  if (inside && fits(here)) return dist2(cx, cz) <= maxD2 ? here : -1;

  // Rings of cells around (cx, cz); a centre on ring r is at least (r − ½) cells from p.
  int best = -1;
  float bestD2 = std::numeric_limits<float>::infinity();
  int maxRing = std::max(std::max(cx, width_ - 1 - cx), std::max(cz, height_ - 1 - cz));
  // No cell is nearer than the grid's own edge.
  Rect box = bounds();
  float ox = std::max({box.xMin() - p.x, 0.0f, p.x - box.xMax()});
  float oz = std::max({box.yMin() - p.z, 0.0f, p.z - box.yMax()});
  float outside = std::sqrt(ox * ox + oz * oz);
  for (int r = 0; r <= maxRing; ++r) {
    float bound = std::max({0.0f, (r - 0.5f) * cellSize_, outside});
    // With cells of 1 m and a best of 1.4 m, ring 2 starts at 1.5 m and cannot improve on it.
    if (bound * bound > std::min(bestD2, maxD2)) break;
    auto visit = [&](int x, int z) {
      if (x < 0 || z < 0 || x >= width_ || z >= height_) return;
      int c = z * width_ + x;
      if (!fits(c)) return;
      float d2 = dist2(x, z);
      if (d2 < bestD2) bestD2 = d2, best = c;
    };
    if (r == 0) {
      visit(cx, cz);
      continue;
    }
    // The rows take the corners and the columns leave them out, so no cell of the ring is visited
    // twice.
    for (int x = cx - r; x <= cx + r; ++x) visit(x, cz - r), visit(x, cz + r);
    for (int z = cz - r + 1; z <= cz + r - 1; ++z) visit(cx - r, z), visit(cx + r, z);
  }
  return bestD2 <= maxD2 ? best : -1;
}

bool NavGraph::IsPathPossible(int a, int b) const {
  if (a < 0 || b < 0 || a >= cellCount() || b >= cellCount()) return false;
  return area_[a] != 0 && area_[a] == area_[b];
}

bool NavGraph::LineOfSight(Vector3 a, Vector3 b) const {
  if (empty()) return false;
  float ax = (a.x - origin_.x) / cellSize_, az = (a.z - origin_.y) / cellSize_;
  float bx = (b.x - origin_.x) / cellSize_, bz = (b.z - origin_.y) / cellSize_;
  int x = FloorCell(ax, width_), z = FloorCell(az, height_);
  if (!IsWalkable(x, z) || !std::isfinite(bx) || !std::isfinite(bz)) return false;
  float dx = bx - ax, dz = bz - az;
  int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
  float inf = std::numeric_limits<float>::infinity();
  // Amanatides–Woo walk in segment time t ∈ [0, 1].
  float tdx = dx != 0 ? std::fabs(1.0f / dx) : inf, tdz = dz != 0 ? std::fabs(1.0f / dz) : inf;
  // tx is the time of the next x border, tdx the time across a whole cell. From 0.25 to 2.25, tdx
  // is 0.5 and tx starts at 0.375; the next is 0.875, then 1.375 is past the end.
  float tx = dx != 0 ? (dx > 0 ? (std::floor(ax) + 1 - ax) : (ax - std::floor(ax))) * tdx : inf;
  float tz = dz != 0 ? (dz > 0 ? (std::floor(az) + 1 - az) : (az - std::floor(az))) * tdz : inf;
  constexpr float kEnd = 1.0f - 1e-5f, kCorner = 1e-5f;
  for (int guard = width_ + height_ + 4; guard-- > 0;) {
    float t = std::min(tx, tz);
    // The next border lies at or past the end, so a segment stopping on a border does not need the
    // cell beyond.
    if (t >= kEnd) return true;
    if (std::fabs(tx - tz) < kCorner) {
      if (!IsWalkable(x + sx, z) || !IsWalkable(x, z + sz)) return false;
      x += sx, z += sz, tx += tdx, tz += tdz;
    } else if (tx < tz) {
      x += sx, tx += tdx;
    } else {
      z += sz, tz += tdz;
    }
    if (!IsWalkable(x, z)) return false;
  }
  return true;
}

// Block and Unblock must meet the same cells for a layer to come off again, so both go through
// here and Unblock needs the footprint that Block was given.
template <class F>
void NavGraph::ForEachCovered(const NavFootprint& shape, F&& fn) const {
  // Overlap below this many metres counts as touching, not covering.
  constexpr float kTouch = 1e-4f;
  if (empty() || shape.empty()) return;
  Rect b = shape.Bounds();
  int z0 = std::max(0, FloorCell((b.yMin() - origin_.y) / cellSize_, height_));
  int z1 = std::min(height_ - 1, FloorCell((b.yMax() - origin_.y) / cellSize_, height_));
  for (int z = z0; z <= z1; ++z) {
    float bandLo = origin_.y + z * cellSize_ + kTouch, bandHi = origin_.y + (z + 1) * cellSize_ - kTouch;
    float lo, hi;
    if (!shape.SpanInBand(bandLo, bandHi, lo, hi)) continue;
    int x0 = std::max(0, FloorCell((lo + kTouch - origin_.x) / cellSize_, width_));
    // Ceiling minus one leaves out a cell that is just touched. With 1 m cells from 0, a span of
    // 1.2 to 3 gives cells 1 and 2, as ceil(2.9999) - 1 = 2.
    int x1 = std::min(width_ - 1, CeilCell((hi - kTouch - origin_.x) / cellSize_, width_) - 1);
    for (int x = x0; x <= x1; ++x) fn(z * width_ + x);
  }
}

void NavGraph::Block(const NavFootprint& shape) {
  ForEachCovered(shape, [&](int c) {
    // A count instead of a flag keeps a cell blocked while another cut still covers it. Stopping
    // at 65535 avoids a wrap to 0, which would open the cell.
    if (cover_[c] < 0xFFFF) ++cover_[c];
  });
  ++version_;
}

void NavGraph::Unblock(const NavFootprint& shape) {
  ForEachCovered(shape, [&](int c) {
    if (cover_[c] > 0) --cover_[c];
  });
  ++version_;
}

void NavGraph::ClearBlocked() {
  std::fill(cover_.begin(), cover_.end(), 0);
  ++version_;
}

void NavGraph::Relabel() {
  // A diagonal step needs both cells beside it, so the parts are exactly the 4-connected ones:
  // one pass joins each cell to its west and south neighbours, a second resolves the joins.
  auto& parent = joins_;
  // Label 0 stands for cells that are not walkable and is its own root; real labels start at 1.
  parent.assign(1, 0);
  auto find = [&](uint32_t a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  };
  for (int z = 0; z < height_; ++z)
    for (int x = 0; x < width_; ++x) {
      int c = z * width_ + x;
      if (!IsWalkable(c)) {
        area_[c] = 0;
        continue;
      }
      // Both neighbours were labelled earlier in this pass, so no label from the previous run is
      // read.
      uint32_t west = x > 0 ? area_[c - 1] : 0, south = z > 0 ? area_[c - width_] : 0;
      uint32_t label = west ? west : south;
      if (west && south && west != south) {  // the same label needs no join
        uint32_t a = find(west), b = find(south);
        // The smaller root wins. Two columns labelled 1 and 2 that meet in a later row get
        // parent[2] = 1, and both end as area 1.
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
      }
      if (!label) {
        label = static_cast<uint32_t>(parent.size());
        parent.push_back(label);
      }
      area_[c] = label;
    }
  // Joins always point to a smaller label, so one forward sweep leaves every label at its root.
  for (size_t i = 1; i < parent.size(); ++i) parent[i] = parent[parent[i]];
  // Cells at 0 stay 0. Labels may have gaps and can differ from one run to the next, so compare
  // them just within one version.
  for (auto& a : area_) a = parent[a];
  ++version_;
}

}  // namespace engine
