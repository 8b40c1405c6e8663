#include "Gameplay/Units/TargetFinding/NearestTargetIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvane {

namespace {
// Below this many candidates a plain scan is as quick as a grid.
constexpr uint32_t kScanned = 16;
constexpr double kPerCell = 8;

bool Finite(engine::Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Distance from v to the span [lo, hi], zero inside it.
double Outside(double v, double lo, double hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0.0); }
}  // namespace

void NearestTargetIndex::Build(const std::vector<UnitHandle>& targets, bool onlyStructures) {
  _candidates.clear();
  _positions.clear();
  _placed.clear();
  _levels.clear();
  _minX = _minZ = _maxX = _maxZ = 0;
  _listSize = targets.size();
  _built = true;
  for (const UnitHandle& handle : targets) {
    IMapUnit* unit = handle.Get();
    if (!unit || (onlyStructures && !unit->IsStructure())) continue;
    _candidates.push_back(handle);
    _positions.push_back(unit->Transform().position());
  }
  bool first = true;
  for (uint32_t rank = 0; rank < _candidates.size(); ++rank) {
    engine::Vector3 p = _positions[rank];
    if (!Finite(p)) continue;  // never nearer than anything: its distance is not below a float's largest
    _placed.push_back(rank);
    _minX = first ? p.x : std::min<double>(_minX, p.x);
    _maxX = first ? p.x : std::max<double>(_maxX, p.x);
    _minZ = first ? p.z : std::min<double>(_minZ, p.z);
    _maxZ = first ? p.z : std::max<double>(_maxZ, p.z);
    first = false;
  }
  double extent = std::max({std::abs(_minX), std::abs(_maxX), std::abs(_minZ), std::abs(_maxZ), 1.0});
  _margin = extent * 1e-5;
  const auto total = static_cast<uint32_t>(_candidates.size());
  for (uint32_t limit = kScanned * 2; total > kScanned; limit *= 2) {
    _levels.push_back(MakeLevel(std::min(limit, total)));
    if (limit >= total) break;
  }
}

int NearestTargetIndex::CellOf(double offset, double cell, int cells) {
  double c = std::floor(offset / cell);
  return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(cells - 1)));
}

NearestTargetIndex::Level NearestTargetIndex::MakeLevel(uint32_t limit) const {
  Level level;
  level.limit = limit;
  auto end = std::lower_bound(_placed.begin(), _placed.end(), limit);
  const auto count = static_cast<double>(std::max<std::ptrdiff_t>(1, end - _placed.begin()));
  const double w = _maxX - _minX, h = _maxZ - _minZ;
  // A few candidates a cell: most searches end in their own cell and the ring around it. A thin
  // strip gets cells along its length only.
  level.cell = std::max({std::sqrt(kPerCell * w * h / count), kPerCell * std::max(w, h) / count, _margin});
  level.cols = static_cast<int>(w / level.cell) + 1;
  level.rows = static_cast<int>(h / level.cell) + 1;
  const size_t cells = static_cast<size_t>(level.cols) * static_cast<size_t>(level.rows);
  std::vector<uint32_t> cellOf;
  level.cellStart.assign(cells + 1, 0);
  for (auto it = _placed.begin(); it != end; ++it) {
    engine::Vector3 p = _positions[*it];
    int cx = CellOf(p.x - _minX, level.cell, level.cols), cz = CellOf(p.z - _minZ, level.cell, level.rows);
    cellOf.push_back(static_cast<uint32_t>(cz * level.cols + cx));
    ++level.cellStart[cellOf.back() + 1];
  }
  for (size_t c = 0; c < cells; ++c) level.cellStart[c + 1] += level.cellStart[c];
  // Filled in rank order, so each cell lists its candidates by rank.
  level.points.resize(cellOf.size());
  std::vector<uint32_t> next(level.cellStart.begin(), level.cellStart.end() - 1);
  for (size_t i = 0; i < cellOf.size(); ++i) level.points[next[cellOf[i]]++] = {_positions[_placed[i]], _placed[i]};
  return level;
}

void NearestTargetIndex::NearerInTurn(engine::Vector3 from, std::vector<uint32_t>& out) const {
  out.clear();
  // Walking back from the nearest: the one before each is the nearest of those listed earlier.
  for (int rank = NearestBefore(from, static_cast<uint32_t>(_candidates.size())); rank >= 0;
       rank = NearestBefore(from, static_cast<uint32_t>(rank)))
    out.push_back(static_cast<uint32_t>(rank));
  std::reverse(out.begin(), out.end());
}

int NearestTargetIndex::NearestBefore(engine::Vector3 from, uint32_t bound) const {
  Best best{std::numeric_limits<float>::max(), -1};
  if (bound == 0 || !Finite(from)) return -1;
  if (bound <= kScanned) {
    for (uint32_t rank = 0; rank < bound; ++rank) Consider({_positions[rank], rank}, from, best);
    return best.rank;
  }
  for (const Level& level : _levels) {
    if (level.limit < bound) continue;
    SearchLevel(level, from, bound, best);
    break;
  }
  return best.rank;
}

void NearestTargetIndex::Consider(const Point& p, engine::Vector3 from, Best& best) {
  // The same sum in the same order as the plain scan, so equal distances compare equal.
  const float d = (p.position - from).SqrMagnitude();
  if (d < best.distance || (d == best.distance && best.rank >= 0 && static_cast<int>(p.rank) < best.rank))
    best = {d, static_cast<int>(p.rank)};
}

void NearestTargetIndex::SearchLevel(const Level& level, engine::Vector3 from, uint32_t bound, Best& best) const {
  // Rings of cells around the one nearest to `from`, in cell units; rings end where the grid does.
  const double fx = (from.x - _minX) / level.cell, fz = (from.z - _minZ) / level.cell;
  const int cx = CellOf(from.x - _minX, level.cell, level.cols), cz = CellOf(from.z - _minZ, level.cell, level.rows);
  const double margin = _margin / level.cell;
  const double scale = level.cell * level.cell;
  auto visit = [&](int x, int z) {
    const double dx = std::max(0.0, Outside(fx, x, x + 1) - margin), dz = std::max(0.0, Outside(fz, z, z + 1) - margin);
    if ((dx * dx + dz * dz) * scale > best.distance) return;
    const size_t cell = static_cast<size_t>(z) * level.cols + x;
    const Point* p = level.points.data() + level.cellStart[cell];
    const Point* end = level.points.data() + level.cellStart[cell + 1];
    for (; p != end && p->rank < bound; ++p) Consider(*p, from, best);
  };
  visit(cx, cz);
  const double none = std::numeric_limits<double>::infinity();
  for (int r = 1;; ++r) {
    const bool left = cx - r >= 0, right = cx + r < level.cols, down = cz - r >= 0, up = cz + r < level.rows;
    if (!left && !right && !down && !up) break;
    // The nearest any cell of this ring can be: a column cell is as far as its column and the
    // ring's rows allow, a row cell likewise.
    const double column = std::min(left ? Outside(fx, cx - r, cx - r + 1) : none, right ? Outside(fx, cx + r, cx + r + 1) : none);
    const double row = std::min(down ? Outside(fz, cz - r, cz - r + 1) : none, up ? Outside(fz, cz + r, cz + r + 1) : none);
    const double reach =
        std::max(0.0, std::min(std::max(column, Outside(fz, cz - r, cz + r + 1)), std::max(row, Outside(fx, cx - r, cx + r + 1))) - margin);
    if (best.rank >= 0 && reach * reach * scale > best.distance) break;
    const int x0 = std::max(0, cx - r), x1 = std::min(level.cols - 1, cx + r);
    const int z0 = std::max(0, cz - r + 1), z1 = std::min(level.rows - 1, cz + r - 1);
    for (int x = x0; x <= x1; ++x) {
      if (down) visit(x, cz - r);
      if (up) visit(x, cz + r);
    }
    for (int z = z0; z <= z1; ++z) {
      if (left) visit(cx - r, z);
      if (right) visit(cx + r, z);
    }
  }
}

}  // namespace Quorvane
