#include "Gameplay/Units/TargetFinding/NearestTargetIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Quorvane {

namespace {
// Notes `rank` when `distance` is below the best so far, without a branch: the slot is written
// either way and only counted when kept. Not a number is never kept and leaves the best alone.
inline void KeepIfNearer(float distance, uint32_t rank, float& best, uint32_t* out, size_t& found) {
  out[found] = rank;
  found += distance < best;
  best = distance < best ? distance : best;
}

// The first candidates are scanned in a straight loop; the ones after them go into windows, each
// ending at this many times the rank it starts from.
constexpr uint32_t kHead = 128;
constexpr uint32_t kGrowth = 4;
constexpr double kPerCell = 3;

// Up to kHead candidates are all scanned straight through. Past that a window costs more than a few
// more lanes, so the head shrinks to what the fewest windows that reach the end leave to it.
size_t HeadSize(size_t total) {
  size_t reach = kHead;
  size_t head = total;
  while (reach < total) {
    reach *= kGrowth;
    head = (head + kGrowth - 1) / kGrowth;
  }
  return std::min<size_t>(total, (head + 7) / 8 * 8);
}

bool Finite(engine::Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

void NearestTargetIndex::Build(const std::vector<UnitHandle>& targets, bool onlyStructures) {
  _candidates.clear();
  _points.clear();
  _windowCount = 0;
  _minX = _minZ = _maxX = _maxZ = 0;
  _listSize = targets.size();
  _built = true;
  bool first = true;
  for (const UnitHandle& handle : targets) {
    IMapUnit* unit = handle.Get();
    if (!unit || (onlyStructures && !unit->IsStructure())) continue;
    const engine::Vector3 p = unit->Transform().position();
    _points.push_back({p.x, p.y, p.z, static_cast<uint32_t>(_candidates.size())});
    _candidates.push_back(handle);
    if (!Finite(p)) continue;  // never nearer than anything: its distance is not below a float's largest
    _minX = first ? p.x : std::min<double>(_minX, p.x);
    _maxX = first ? p.x : std::max<double>(_maxX, p.x);
    _minZ = first ? p.z : std::min<double>(_minZ, p.z);
    _maxZ = first ? p.z : std::max<double>(_maxZ, p.z);
    first = false;
  }
  const double extent = std::max({std::abs(_minX), std::abs(_maxX), std::abs(_minZ), std::abs(_maxZ), 1.0});
  _margin = extent * 1e-5;
  const size_t total = _candidates.size();
  // Lanes past the last candidate lie infinitely far.
  const float far = std::numeric_limits<float>::infinity();
  const size_t headSize = HeadSize(total);
  _head.assign((headSize + kLanes - 1) / kLanes, Lanes{});
  for (Lanes& lanes : _head) lanes.x[0] = lanes.x[1] = Float4{} + far;
  for (size_t rank = 0; rank < headSize; ++rank) {
    Lanes& lanes = _head[rank / kLanes];
    const size_t group = rank % kLanes / 4, lane = rank % 4;
    lanes.x[group][lane] = _points[rank].x;
    lanes.y[group][lane] = _points[rank].y;
    lanes.z[group][lane] = _points[rank].z;
  }
  _hits.resize(total + kLanes);
  _kept.resize(total + kLanes);  // each kept once, and room for the lanes written past the last
  for (size_t begin = headSize; begin < total; begin *= kGrowth) {
    if (_windowCount == _windows.size()) _windows.emplace_back();
    MakeWindow(_windows[_windowCount++], static_cast<uint32_t>(begin), static_cast<uint32_t>(std::min(begin * kGrowth, total)));
  }
}

int NearestTargetIndex::CellOf(double offset, const Window& window, int cells) {
  // The same product when building and searching, so a place and its bounds fall in cells in order.
  const double c = offset * window.perCell;
  if (!(c > 0)) return 0;
  return c < cells - 1 ? static_cast<int>(c) : cells - 1;
}

void NearestTargetIndex::MakeWindow(Window& window, uint32_t first, uint32_t end) {
  const double count = end - first;
  const double w = _maxX - _minX, h = _maxZ - _minZ;
  // A few candidates a cell. A thin strip gets cells along its length only.
  window.cell = std::max({std::sqrt(kPerCell * w * h / count), kPerCell * std::max(w, h) / count, _margin});
  window.perCell = 1 / window.cell;
  window.cols = static_cast<int>(w * window.perCell) + 1;
  window.rows = static_cast<int>(h * window.perCell) + 1;
  const size_t cells = static_cast<size_t>(window.cols) * static_cast<size_t>(window.rows);
  window.cellStart.assign(cells + 1, 0);
  // Each place's cell, in rank order; one that is not a number or infinite goes into none.
  constexpr uint32_t kNone = ~uint32_t{0};
  _cellOf.clear();
  size_t placed = 0;
  for (uint32_t rank = first; rank < end; ++rank) {
    const Point& p = _points[rank];
    if (!Finite({p.x, p.y, p.z})) {
      _cellOf.push_back(kNone);
      continue;
    }
    const int cx = CellOf(p.x - _minX, window, window.cols), cz = CellOf(p.z - _minZ, window, window.rows);
    _cellOf.push_back(static_cast<uint32_t>(cz * window.cols + cx));
    ++window.cellStart[_cellOf.back() + 1];
    ++placed;
  }
  for (size_t c = 0; c < cells; ++c) window.cellStart[c + 1] += window.cellStart[c];
  // Filled in rank order, so each cell lists its candidates by rank; each cell's start moves on to
  // the next one's while filling, and is moved back after. The room past the end lies infinitely far.
  for (auto* column : {&window.x, &window.y, &window.z}) column->resize(placed + kLanes);
  window.rank.resize(placed + kLanes);
  std::fill(window.x.begin() + static_cast<std::ptrdiff_t>(placed), window.x.end(), std::numeric_limits<float>::infinity());
  for (size_t i = 0; i < _cellOf.size(); ++i) {
    if (_cellOf[i] == kNone) continue;
    const Point& p = _points[first + i];
    const uint32_t at = window.cellStart[_cellOf[i]]++;
    window.x[at] = p.x;
    window.y[at] = p.y;
    window.z[at] = p.z;
    window.rank[at] = p.rank;
  }
  for (size_t c = cells; c > 0; --c) window.cellStart[c] = window.cellStart[c - 1];
  window.cellStart[0] = 0;
}

void NearestTargetIndex::NearerInTurn(engine::Vector3 from, std::vector<uint32_t>& out) {
  out.clear();
  uint32_t* const kept = _kept.data();
  if (!Finite(from)) return;  // every distance is then not a number or infinite
  float best = std::numeric_limits<float>::max();
  size_t found = 0;
  const Float4 fx = Float4{} + from.x, fy = Float4{} + from.y, fz = Float4{} + from.z;
  const Lanes* const head = _head.data();
  for (const Lanes* lanes = head; lanes != head + _head.size(); ++lanes) {
    // Lane by lane the same sum as the plain scan, so equal distances stay equal.
    Float4 d[2];
    for (size_t h = 0; h < 2; ++h) {
      const Float4 dx = lanes->x[h] - fx, dy = lanes->y[h] - fy, dz = lanes->z[h] - fz;
      d[h] = dx * dx + dy * dy + dz * dz;
    }
    using Mask = uint64_t __attribute__((vector_size(16)));
    const Mask nearer = reinterpret_cast<Mask>((d[0] < best) | (d[1] < best));
    if ((nearer[0] | nearer[1]) == 0) continue;
    // Which lanes are nearer in turn follows no pattern, so they are taken without branching.
    const uint32_t first = static_cast<uint32_t>(static_cast<size_t>(lanes - head) * kLanes);
    for (uint32_t j = 0; j < kLanes; ++j) KeepIfNearer(d[j / 4][j % 4], first + j, best, kept, found);
  }
  for (size_t i = 0; i < _windowCount && best > 0; ++i) Search(_windows[i], from, best, kept, found);
  out.assign(kept, kept + found);
}

void NearestTargetIndex::Search(const Window& window, engine::Vector3 from, float& best, uint32_t* kept,
                                size_t& found) {
  // Only a candidate nearer than all before the window can become nearest so far, so the search
  // keeps to the cells that square around that circle covers; the scan leaves out the corners.
  const double reach = std::sqrt(static_cast<double>(best)) * (1 + 1e-6) + _margin;
  const double fx = from.x - _minX, fz = from.z - _minZ;
  const int x0 = CellOf(fx - reach, window, window.cols), x1 = CellOf(fx + reach, window, window.cols);
  const int z0 = CellOf(fz - reach, window, window.rows), z1 = CellOf(fz + reach, window, window.rows);
  size_t hits = 0;
  for (int z = z0; z <= z1; ++z) {
    const size_t row = static_cast<size_t>(z) * static_cast<size_t>(window.cols);
    Scan(window, window.cellStart[row + x0], window.cellStart[row + x1 + 1], from, best, hits);
  }
  // In list order, each nearer than all before it in turn.
  for (size_t i = 1; i < hits; ++i)  // a handful: an insertion sort
    for (size_t j = i; j > 0 && _hits[j].rank < _hits[j - 1].rank; --j) std::swap(_hits[j], _hits[j - 1]);
  for (size_t i = 0; i < hits; ++i) KeepIfNearer(_hits[i].distance, _hits[i].rank, best, kept, found);
}

void NearestTargetIndex::Scan(const Window& window, uint32_t begin, uint32_t end, engine::Vector3 from, float best,
                              size_t& hits) {
  const Float4 fx = Float4{} + from.x, fy = Float4{} + from.y, fz = Float4{} + from.z;
  // A run is a few cells of a few each: one group of eight covers most, so the loop turns once
  // whatever the run's length. Lanes past its end are left out.
  uint32_t i = begin;
  do {
    Float4 d[2];
    for (size_t h = 0; h < 2; ++h) {
      Float4 x, y, z;
      std::memcpy(&x, window.x.data() + i + 4 * h, sizeof x);
      std::memcpy(&y, window.y.data() + i + 4 * h, sizeof y);
      std::memcpy(&z, window.z.data() + i + 4 * h, sizeof z);
      // Lane by lane the same sum as the plain scan, so equal distances stay equal.
      const Float4 dx = x - fx, dy = y - fy, dz = z - fz;
      d[h] = dx * dx + dy * dy + dz * dz;
    }
    using Int4 = int32_t __attribute__((vector_size(16)));
    const Int4 left = Int4{} + static_cast<int32_t>(end - i);
    const Int4 keep[2] = {(d[0] < best) & (Int4{0, 1, 2, 3} < left), (d[1] < best) & (Int4{4, 5, 6, 7} < left)};
    for (uint32_t j = 0; j < kLanes; ++j) {
      _hits[hits] = {window.rank[i + j], d[j / 4][j % 4]};
      hits -= keep[j / 4][j % 4];  // a kept lane is all ones
    }
    i += kLanes;
  } while (i < end);
}

}  // namespace Quorvane
