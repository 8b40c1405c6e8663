#include "Gameplay/Units/TargetFinding/NearestTargetIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvane {

namespace {
// The first candidates are scanned in a straight loop; the ones after them go into windows, each
// ending at this many times the rank it starts from.
constexpr uint32_t kHead = 128;
constexpr uint32_t kGrowth = 4;
constexpr double kPerCell = 3;

bool Finite(engine::Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Distance from v to the span [lo, hi], zero inside it.
double Outside(double v, double lo, double hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0.0); }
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
  _head.assign((std::min<size_t>(kHead, total) + kLanes - 1) / kLanes, Lanes{});
  for (Lanes& lanes : _head) lanes.x[0] = lanes.x[1] = Float4{} + far;
  for (size_t rank = 0; rank < std::min<size_t>(kHead, total); ++rank) {
    Lanes& lanes = _head[rank / kLanes];
    const size_t group = rank % kLanes / 4, lane = rank % 4;
    lanes.x[group][lane] = _points[rank].x;
    lanes.y[group][lane] = _points[rank].y;
    lanes.z[group][lane] = _points[rank].z;
  }
  _hits.resize(total);
  for (size_t begin = kHead; begin < total; begin *= kGrowth) {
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
  _cellOf.clear();
  for (uint32_t rank = first; rank < end; ++rank) {
    const Point& p = _points[rank];
    if (!Finite({p.x, p.y, p.z})) continue;
    const int cx = CellOf(p.x - _minX, window, window.cols), cz = CellOf(p.z - _minZ, window, window.rows);
    _cellOf.push_back(static_cast<uint32_t>(cz * window.cols + cx));
    ++window.cellStart[_cellOf.back() + 1];
  }
  for (size_t c = 0; c < cells; ++c) window.cellStart[c + 1] += window.cellStart[c];
  // Filled in rank order, so each cell lists its candidates by rank; each cell's start moves on to
  // the next one's while filling, and is moved back after.
  window.points.resize(_cellOf.size());
  size_t i = 0;
  for (uint32_t rank = first; rank < end; ++rank) {
    const Point& p = _points[rank];
    if (Finite({p.x, p.y, p.z})) window.points[window.cellStart[_cellOf[i++]]++] = p;
  }
  for (size_t c = cells; c > 0; --c) window.cellStart[c] = window.cellStart[c - 1];
  window.cellStart[0] = 0;
}

namespace {
// The same sum in the same order as the plain scan, so equal distances compare equal.
float Distance(float x, float y, float z, engine::Vector3 from) {
  return (engine::Vector3{x, y, z} - from).SqrMagnitude();
}
}  // namespace

void NearestTargetIndex::NearerInTurn(engine::Vector3 from, std::vector<uint32_t>& out) {
  out.clear();
  if (!Finite(from)) return;  // every distance is then not a number or infinite
  float best = std::numeric_limits<float>::max();
  const Float4 fx = Float4{} + from.x, fy = Float4{} + from.y, fz = Float4{} + from.z;
  const Lanes* const head = _head.data();
  for (const Lanes* lanes = head; lanes != head + _head.size(); ++lanes) {
    // Lane by lane the same sum as Distance.
    Float4 d[2];
    for (size_t h = 0; h < 2; ++h) {
      const Float4 dx = lanes->x[h] - fx, dy = lanes->y[h] - fy, dz = lanes->z[h] - fz;
      d[h] = dx * dx + dy * dy + dz * dz;
    }
    using Mask = uint64_t __attribute__((vector_size(16)));
    const Mask nearer = reinterpret_cast<Mask>((d[0] < best) | (d[1] < best));
    if ((nearer[0] | nearer[1]) == 0) continue;
    for (size_t j = 0; j < kLanes; ++j) {
      if (d[j / 4][j % 4] < best) {
        best = d[j / 4][j % 4];
        out.push_back(static_cast<uint32_t>(static_cast<size_t>(lanes - head) * kLanes + j));
      }
    }
  }
  for (size_t i = 0; i < _windowCount && best > 0; ++i) Search(_windows[i], from, best, out);
}

void NearestTargetIndex::Search(const Window& window, engine::Vector3 from, float& best, std::vector<uint32_t>& out) {
  // Only a candidate nearer than all before the window can become nearest so far, so the search
  // keeps to that circle: in each row of cells, to the run of cells its chord crosses.
  const double reach = std::sqrt(static_cast<double>(best)) * (1 + 1e-6) + _margin;
  const double fx = from.x - _minX, fz = from.z - _minZ;
  const int z0 = CellOf(fz - reach, window, window.rows), z1 = CellOf(fz + reach, window, window.rows);
  size_t hits = 0;
  for (int z = z0; z <= z1; ++z) {
    const double dz = std::max(0.0, Outside(fz, z * window.cell, (z + 1) * window.cell) - _margin);
    if (dz > reach) continue;
    const double half = std::sqrt(reach * reach - dz * dz);
    const size_t row = static_cast<size_t>(z) * static_cast<size_t>(window.cols);
    const Point* p = window.points.data() + window.cellStart[row + CellOf(fx - half, window, window.cols)];
    const Point* end = window.points.data() + window.cellStart[row + CellOf(fx + half, window, window.cols) + 1];
    for (; p != end; ++p) {
      const float d = Distance(p->x, p->y, p->z, from);
      _hits[hits] = {p->rank, d};
      hits += d < best;
    }
  }
  // In list order, each nearer than all before it in turn.
  for (size_t i = 1; i < hits; ++i)  // a handful: an insertion sort
    for (size_t j = i; j > 0 && _hits[j].rank < _hits[j - 1].rank; --j) std::swap(_hits[j], _hits[j - 1]);
  for (size_t i = 0; i < hits; ++i) {
    if (_hits[i].distance < best) {
      best = _hits[i].distance;
      out.push_back(_hits[i].rank);
    }
  }
}

}  // namespace Quorvane
