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

namespace {

// The sorted runs [a, b) and [b, end) into out, without a branch on the values: depths from parts
// of the world interleave at random.
void MergeRuns(const uint64_t* a, const uint64_t* b, const uint64_t* end, uint64_t* out) {
  const uint64_t* const aEnd = b;
  while (a < aEnd && b < end) {
    const bool second = *b < *a;
    *out++ = second ? *b : *a;
    a += !second;
    b += second;
  }
  out = std::copy(a, aEnd, out);
  std::copy(b, end, out);
}

}  // namespace

void WorldBatch::Merge(const std::vector<const WorldBatch*>& parts) {
  Clear();
  std::vector<size_t> runs{0};  // where each part's sorted triangles begin in order
  for (const WorldBatch* part : parts) {
    const int firstVertex = static_cast<int>(vertexCount());
    const uint64_t firstTriangle = rank.size();
    if (canvasHeight > 0)
      canvasCorners.insert(canvasCorners.end(), part->canvasCorners.begin(), part->canvasCorners.end());
    else
      vertices.insert(vertices.end(), part->vertices.begin(), part->vertices.end());
    const size_t c = corners.size();
    corners.insert(corners.end(), part->corners.begin(), part->corners.end());
    for (size_t i = c; i < corners.size(); ++i) corners[i] += firstVertex;
    const size_t o = order.size();
    order.insert(order.end(), part->order.begin(), part->order.end());
    for (size_t i = o; i < order.size(); ++i) order[i] += firstTriangle;  // the low half
    rank.insert(rank.end(), part->rank.begin(), part->rank.end());
    runs.push_back(order.size());
  }
  // Equal keys sort by triangle number, which grows from part to part, so a plain merge of the
  // whole values keeps them in build order, as the stable sort of everything would.
  static thread_local std::vector<uint64_t> scratch;
  scratch.resize(order.size());
  while (runs.size() > 2) {
    std::vector<size_t> merged{0};
    for (size_t r = 0; r + 1 < runs.size(); r += 2) {
      const size_t end = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
      MergeRuns(order.data() + runs[r], order.data() + runs[r + 1], order.data() + end, scratch.data() + runs[r]);
      merged.push_back(end);
    }
    order.swap(scratch);
    runs.swap(merged);
  }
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

namespace {

// The batch's vertices as corners of a frame height pixels tall.
std::span<const SoftwareCanvas::Corner> CornersOf(const WorldBatch& batch, int height,
                                                  std::vector<SoftwareCanvas::Corner>& made) {
  if (batch.canvasHeight > 0) return batch.canvasCorners;
  made.resize(batch.vertices.size());
  for (size_t i = 0; i < made.size(); ++i)
    made[i] = SoftwareCanvas::CornerOf(batch.vertices[i].position, batch.vertices[i].color, static_cast<float>(height));
  return made;
}

}  // namespace

void WorldLayer::Build(int w, int h, Color background, const WorldBatch& still, WorkerPool* workers) {
  pixels_.Resize(w, h);
  const std::span<const SoftwareCanvas::Corner> corners = CornersOf(still, h, corners_);
  order_.resize(still.order.size());
  bands_.Begin(w, h, CanvasBands::CountFor(workers), CanvasBands::RunsFor(workers));
  bands_.ForRuns(static_cast<int>(still.order.size()), workers, [&](int run, int from, int to) {
    for (int place = from; place < to; ++place) {
      const uint64_t o = still.order[place];
      const uint32_t n = static_cast<uint32_t>(o);
      const int* t = &still.corners[3 * n];
      bands_.Add(run, corners, t[0], t[1], t[2], place);
      order_[place] = {WorldBatch::Key(o), still.rank[n]};
    }
  });
  tags_.resize(static_cast<size_t>(w) * h);
  const CanvasBands::Tagging tagging{tags_, true, {}};
  bands_.Draw(pixels_, corners, &tagging, workers, [&](int top, int bottom) {
    pixels_.Clear(background, top, bottom);
    std::fill(tags_.begin() + static_cast<ptrdiff_t>(top) * w, tags_.begin() + static_cast<ptrdiff_t>(bottom) * w, -1);
  });
  SoftwareCanvas::TagMaxima(tags_, w, h, tagMaxima_);
  valid_ = true;
}

int64_t WorldLayer::DrawWith(SoftwareCanvas& frame, const WorldBatch& moving, WorkerPool* workers) {
  const std::span<const SoftwareCanvas::Corner> corners = CornersOf(moving, frame.height(), corners_);
  bands_.Begin(frame.width(), frame.height(), CanvasBands::CountFor(workers), CanvasBands::RunsFor(workers));
  // Both batches run far to near, equal depths in registry order: a moving triangle's place is
  // the count of still ones before it. A run starts where its first triangle goes.
  bands_.ForRuns(static_cast<int>(moving.order.size()), workers, [&](int run, int from, int to) {
    auto before = [](const Place& a, const Place& b) { return std::tie(a.key, a.rank) < std::tie(b.key, b.rank); };
    size_t k = 0;
    for (int m = from; m < to; ++m) {
      const uint64_t o = moving.order[m];
      const uint32_t n = static_cast<uint32_t>(o);
      const Place p{WorldBatch::Key(o), moving.rank[n]};
      if (m == from)
        k = static_cast<size_t>(std::lower_bound(order_.begin(), order_.end(), p, before) - order_.begin());
      while (k < order_.size() && before(order_[k], p)) ++k;
      const int* t = &moving.corners[3 * n];
      bands_.Add(run, corners, t[0], t[1], t[2], static_cast<int32_t>(k));
    }
  });
  tags_.resize(static_cast<size_t>(frame.width()) * frame.height(), -1);
  const CanvasBands::Tagging tagging{tags_, false, tagMaxima_};
  return bands_.Draw(frame, corners, &tagging, workers, [&](int top, int bottom) { frame.CopyFrom(pixels_, top, bottom); });
}

}  // namespace engine
