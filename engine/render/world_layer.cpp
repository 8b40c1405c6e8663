#include "engine/render/world_layer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {

void WorldBatch::Clear() {
  vertices.clear();
  corners.clear();
  order.clear();
  rank.clear();
}

// Stable radix sort on the depth key (three 11-bit passes); equal depths keep their order.
void WorldBatch::Sort() {
  static thread_local std::vector<uint64_t> scratch;
  scratch.resize(order.size());
  for (int shift = 32; shift < 64; shift += 11) {
    uint32_t count[2048] = {};
    for (uint64_t v : order) ++count[(v >> shift) & 2047];
    uint32_t sum = 0;
    for (uint32_t& c : count) {
      uint32_t n = c;
      c = sum;
      sum += n;
    }
    for (uint64_t v : order) scratch[count[(v >> shift) & 2047]++] = v;
    order.swap(scratch);
  }
}

void WorldLayer::Drop() {
  valid_ = false;
  tris_.clear();
}

void WorldLayer::CellsOf(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, int& x0, int& y0, int& x1,
                         int& y1) const {
  // Two pixels of margin cover the renderer's rounding of corners to whole pixels.
  auto cell = [](float v, float margin) {
    if (std::isnan(v)) return margin < 0 ? -1 : 1 << 20;  // anywhere
    float f = std::floor((v + margin) / kCell);
    return static_cast<int>(std::clamp(f, -1.0f, 1e6f));
  };
  x0 = std::max(0, cell(std::min({a.position.x, b.position.x, c.position.x}), -2));
  y0 = std::max(0, cell(std::min({a.position.y, b.position.y, c.position.y}), -2));
  x1 = std::min(cols_ - 1, cell(std::max({a.position.x, b.position.x, c.position.x}), 2));
  y1 = std::min(rows_ - 1, cell(std::max({a.position.y, b.position.y, c.position.y}), 2));
}

void WorldLayer::Build(int w, int h, Color background, const WorldBatch& still) {
  pixels_.Resize(w, h);
  cols_ = (w + kCell - 1) / kCell;
  rows_ = (h + kCell - 1) / kCell;
  tris_.clear();
  std::vector<int> indices;
  indices.reserve(still.order.size() * 3);
  for (uint64_t o : still.order) {
    const uint32_t n = static_cast<uint32_t>(o);
    const int* t = &still.corners[3 * n];
    indices.insert(indices.end(), t, t + 3);
    Triangle tri{WorldBatch::Key(o), still.rank[n], 0, 0, 0, 0, true,
                 {still.vertices[t[0]], still.vertices[t[1]], still.vertices[t[2]]}};
    for (const Vertex2D& v : tri.corners) tri.opaque = tri.opaque && v.color.A8() == 255;
    CellsOf(tri.corners[0], tri.corners[1], tri.corners[2], tri.x0, tri.y0, tri.x1, tri.y1);
    if (tri.x0 <= tri.x1 && tri.y0 <= tri.y1) tris_.push_back(tri);
  }
  pixels_.Clear(background);
  pixels_.DrawTriangles(still.vertices, indices);
  valid_ = true;
}

void WorldLayer::DrawUnder(SoftwareCanvas& frame) const { frame.CopyFrom(pixels_); }

int WorldLayer::Merge(WorldBatch& moving, std::vector<Vertex2D>& vertices, std::vector<int>& indices,
                      std::vector<Patch>& patches, std::vector<uint32_t>& seeThrough) {
  indices.clear();
  patches.clear();
  seeThrough.clear();
  cells_.assign(static_cast<size_t>(cols_) * rows_, Mark{});
  // Far first, so the first moving triangle to reach a cell is the earliest there.
  for (uint64_t o : moving.order) {
    const uint32_t n = static_cast<uint32_t>(o);
    const int* t = &moving.corners[3 * n];
    int x0, y0, x1, y1;
    CellsOf(moving.vertices[t[0]], moving.vertices[t[1]], moving.vertices[t[2]], x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        Mark& m = cells_[static_cast<size_t>(y) * cols_ + x];
        if (m.run < 0) m = {WorldBatch::Key(o), moving.rank[n], 0};
      }
  }
  // Runs of touched cells along each row; each is drawn again on its own, clipped to it.
  runs_.clear();
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < cols_; ++x) {
      Mark& m = cells_[static_cast<size_t>(y) * cols_ + x];
      if (m.run < 0) continue;
      if (x > 0 && cells_[static_cast<size_t>(y) * cols_ + x - 1].run >= 0) {
        Run& r = runs_.back();
        r.x1 = x;
        if (std::tie(m.key, m.rank) < std::tie(r.first.key, r.first.rank)) r.first = m;
      } else {
        runs_.push_back({y, x, x, m, {}, {}});
      }
      m.run = static_cast<int>(runs_.size()) - 1;
    }
  if (runs_.empty()) {
    vertices.clear();
    return 0;
  }
  auto visit = [&](int x0, int y0, int x1, int y1, auto&& take) {
    for (int y = y0; y <= y1; ++y) {
      int last = -1;
      for (int x = x0; x <= x1; ++x) {
        const int run = cells_[static_cast<size_t>(y) * cols_ + x].run;
        if (run >= 0 && run != last) take(runs_[run]);
        last = run;
      }
    }
  };
  for (int i = 0; i < static_cast<int>(moving.order.size()); ++i) {
    const int* t = &moving.corners[3 * static_cast<uint32_t>(moving.order[i])];
    int x0, y0, x1, y1;
    CellsOf(moving.vertices[t[0]], moving.vertices[t[1]], moving.vertices[t[2]], x0, y0, x1, y1);
    visit(x0, y0, x1, y1, [&](Run& r) { r.moving.push_back(i); });
  }
  int redrawn = 0;
  for (int i = 0; i < static_cast<int>(tris_.size()); ++i) {
    const Triangle& s = tris_[i];
    bool taken = false;
    visit(s.x0, s.y0, s.x1, s.y1, [&](Run& r) {
      if (std::tie(r.first.key, r.first.rank) >= std::tie(s.key, s.rank)) return;
      r.still.push_back(i);
      taken = true;
    });
    if (!taken) continue;
    ++redrawn;
    const uint32_t object = static_cast<uint32_t>(s.rank >> 32);
    if (!s.opaque && (seeThrough.empty() || seeThrough.back() != object)) seeThrough.push_back(object);
  }
  // In each run both lists are in drawing order: merge them.
  vertices.swap(moving.vertices);
  moving.vertices.clear();
  for (const Run& r : runs_) {
    const int first = static_cast<int>(indices.size());
    size_t k = 0;
    auto emitStill = [&](const Triangle& s) {
      const int v = static_cast<int>(vertices.size());
      vertices.insert(vertices.end(), s.corners, s.corners + 3);
      indices.insert(indices.end(), {v, v + 1, v + 2});
    };
    for (int i : r.moving) {
      const uint64_t o = moving.order[i];
      const uint32_t n = static_cast<uint32_t>(o);
      const uint32_t key = WorldBatch::Key(o);
      for (; k < r.still.size() && std::tie(tris_[r.still[k]].key, tris_[r.still[k]].rank) < std::tie(key, moving.rank[n]); ++k)
        emitStill(tris_[r.still[k]]);
      const int* t = &moving.corners[3 * n];
      indices.insert(indices.end(), t, t + 3);
    }
    for (; k < r.still.size(); ++k) emitStill(tris_[r.still[k]]);
    patches.push_back({Rect(static_cast<float>(r.x0 * kCell), static_cast<float>(r.y * kCell),
                            static_cast<float>((r.x1 - r.x0 + 1) * kCell), static_cast<float>(kCell)),
                       first, static_cast<int>(indices.size()) - first});
  }
  return redrawn;
}

}  // namespace engine
