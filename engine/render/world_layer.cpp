#include "engine/render/world_layer.h"

#include <algorithm>
#include <tuple>

namespace engine {

void WorldBatch::Clear() {
  vertices.clear();
  canvasCorners.clear();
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
  order_.clear();
}

void WorldLayer::Build(int w, int h, Color background, const WorldBatch& still) {
  pixels_.Resize(w, h);
  pixels_.Clear(background);
  order_.clear();
  indices_.clear();
  places_.clear();
  for (uint64_t o : still.order) {
    const uint32_t n = static_cast<uint32_t>(o);
    const int* t = &still.corners[3 * n];
    indices_.insert(indices_.end(), t, t + 3);
    places_.push_back(static_cast<int32_t>(order_.size()));
    order_.push_back({WorldBatch::Key(o), still.rank[n]});
  }
  tags_.assign(static_cast<size_t>(w) * h, -1);
  if (still.canvasHeight > 0)
    pixels_.DrawTagged(still.canvasCorners, indices_, places_, tags_, true);
  else
    pixels_.DrawTagged(still.vertices, indices_, places_, tags_, true);
  SoftwareCanvas::TagMaxima(tags_, w, h, tagMaxima_);
  valid_ = true;
}

int64_t WorldLayer::DrawWith(SoftwareCanvas& frame, const WorldBatch& moving) {
  frame.CopyFrom(pixels_);
  // Both batches run far to near, equal depths in registry order: a moving triangle's place is
  // the count of still ones before it.
  indices_.clear();
  places_.clear();
  size_t k = 0;
  for (uint64_t o : moving.order) {
    const uint32_t n = static_cast<uint32_t>(o);
    const Place p{WorldBatch::Key(o), moving.rank[n]};
    while (k < order_.size() && std::tie(order_[k].key, order_[k].rank) < std::tie(p.key, p.rank)) ++k;
    const int* t = &moving.corners[3 * n];
    indices_.insert(indices_.end(), t, t + 3);
    places_.push_back(static_cast<int32_t>(k));
  }
  if (moving.canvasHeight > 0)
    return frame.DrawTagged(moving.canvasCorners, indices_, places_, tags_, false, tagMaxima_);
  return frame.DrawTagged(moving.vertices, indices_, places_, tags_, false);
}

}  // namespace engine
