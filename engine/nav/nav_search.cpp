/*
 * Finds a near-shortest chain of cells across a grid graph and pulls it into straight legs. Run
 * fills the cell list from start to goal, SmoothPath turns that list and the exact end points into
 * corners, and Length adds up the legs between them. The scratch arrays outlive a search and carry
 * its id, so entries left by earlier searches are told apart by comparison instead of being
 * cleared.
 */
#include "engine/nav/nav_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace engine {

namespace {
constexpr float kSqrt2 = 1.41421356f;
}

float NavPath::Length() const {
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) {
    Vector3 d = corners[i] - corners[i - 1];
    // Only x and z count, so a height difference between corners adds nothing.
    sum += std::sqrt(d.x * d.x + d.z * d.z);
  }
  return sum;
}

bool PathSearch::Run(const NavGraph& graph, int start, int goal, std::vector<int>& cells) {
  cells.clear();
  expanded_ = 0;
  int n = graph.cellCount();
  // The range test has to come before the IsWalkable calls. Both early returns leave cells empty
  // and expanded() at 0.
  if (start < 0 || goal < 0 || start >= n || goal >= n) return false;
  if (!graph.IsWalkable(start) || !graph.IsWalkable(goal)) return false;
  // The arrays only grow, so a smaller graph uses their front part. New marks are 0, an id that no
  // search runs under.
  if (static_cast<int>(g_.size()) < n) {
    g_.resize(n);
    parent_.resize(n);
    seen_.resize(n, 0);
    closed_.resize(n, 0);
  }
  if (++search_ == 0) {  // the id wrapped: forget every old mark
    std::fill(seen_.begin(), seen_.end(), 0);
    std::fill(closed_.begin(), closed_.end(), 0);
    search_ = 1;
  }
  const int w = graph.width();
  const int gx = graph.CellX(goal), gz = graph.CellZ(goal);
  // A hair over the octile distance breaks ties toward the goal and keeps the open list small.
  auto h = [&](int x, int z) {
    // For 3 cells across and 1 up this gives 3 + 0.414 = 3.414, or about 3.418 after the factor.
    float dx = static_cast<float>(std::abs(x - gx)), dz = static_cast<float>(std::abs(z - gz));
    return (std::max(dx, dz) + (kSqrt2 - 1) * std::min(dx, dz)) * 1.001f;
  };
  // Non-negative floats order like their bits, so the open list is a heap of plain integers.
  auto key = [](float f, int cell) { return uint64_t{std::bit_cast<uint32_t>(f)} << 32 | static_cast<uint32_t>(cell); };
  // The heap functions put the largest element first; comparing with greater brings the smallest f
  // to the front.
  auto worse = std::greater<uint64_t>();

  heap_.clear();
  g_[start] = 0;
  parent_[start] = -1;
  seen_[start] = search_;
  heap_.push_back(key(h(graph.CellX(start), graph.CellZ(start)), start));
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), worse);
    int c = static_cast<int>(heap_.back() & 0xFFFFFFFFu);
    heap_.pop_back();
    // A cell is pushed again when a cheaper way to it turns up, and its older entries stay in the
    // heap. The cheapest one pops first and closes the cell; the rest are dropped here.
    if (closed_[c] == search_) continue;
    closed_[c] = search_;
    ++expanded_;
    if (c == goal) {
      // Parents lead from the goal back to the -1 stored for the start, so the chain comes out
      // reversed.
      for (int at = goal; at != -1; at = parent_[at]) cells.push_back(at);
      std::reverse(cells.begin(), cells.end());
      return true;
    }
    int x = c % w, z = c / w;
    float gc = g_[c];
    bool e = graph.IsWalkable(x + 1, z), wv = graph.IsWalkable(x - 1, z);
    bool nv = graph.IsWalkable(x, z + 1), s = graph.IsWalkable(x, z - 1);
    auto relax = [&](bool ok, int nx, int nz, float cost) {
      if (!ok) return;
      int d = nz * w + nx;
      if (closed_[d] == search_) return;
      float ng = gc + cost;
      // g_ may still hold a cost from an earlier search, so it counts only when seen_ carries this
      // search's id.
      if (seen_[d] == search_ && ng >= g_[d]) return;
      seen_[d] = search_;
      g_[d] = ng;
      parent_[d] = c;
      heap_.push_back(key(ng + h(nx, nz), d));
      std::push_heap(heap_.begin(), heap_.end(), worse);
    };
    relax(e, x + 1, z, 1), relax(wv, x - 1, z, 1), relax(nv, x, z + 1, 1), relax(s, x, z - 1, 1);
    // A diagonal needs both cells beside it open: going from (4,4) to (5,5) also takes (5,4) and
    // (4,5).
    relax(e && nv && graph.IsWalkable(x + 1, z + 1), x + 1, z + 1, kSqrt2);
    relax(e && s && graph.IsWalkable(x + 1, z - 1), x + 1, z - 1, kSqrt2);
    relax(wv && nv && graph.IsWalkable(x - 1, z + 1), x - 1, z + 1, kSqrt2);
    relax(wv && s && graph.IsWalkable(x - 1, z - 1), x - 1, z - 1, kSqrt2);
  }
  return false;
}

std::vector<Vector3> SmoothPath(const NavGraph& graph, Vector3 start, const std::vector<int>& cells, Vector3 end) {
  std::vector<Vector3> corners{start};
  // With at most one cell there is nothing to see past, so no sight test is made; equal end points
  // leave a single corner.
  if (cells.size() <= 1) {
    if ((end - start).SqrMagnitude() > 0) corners.push_back({end.x, start.y, end.z});
    return corners;
  }
  // Candidate points: the centres of the cells between, then the end itself.
  std::vector<Vector3> pts;
  pts.reserve(cells.size());
  for (size_t i = 1; i + 1 < cells.size(); ++i) pts.push_back(graph.CellCentre(cells[i], start.y));
  pts.push_back({end.x, start.y, end.z});
  Vector3 anchor = start;
  size_t i = 0;
  while (i < pts.size()) {
    // The next point is always in reach (neighbouring cells); look as far ahead as sight allows.
    size_t j = i;
    while (j + 1 < pts.size() && graph.LineOfSight(anchor, pts[j + 1])) ++j;
    // j starts at i, so each pass uses up at least one point and the loop ends. If sight from the
    // start reaches pts[2] but not pts[3], pts[2] becomes a corner and the scan goes on from
    // pts[3].
    corners.push_back(pts[j]);
    anchor = pts[j];
    i = j + 1;
  }
  return corners;
}

}  // namespace engine
