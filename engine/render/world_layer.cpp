#include "engine/render/world_layer.h"

#include <algorithm>
#include <tuple>

#include "engine/core/worker_pool.h"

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

// The sorted runs of data (runs: where each begins, then the end) merged in place.
void MergeAll(uint64_t* data, std::vector<size_t> runs) {
  static thread_local std::vector<uint64_t> scratch;
  scratch.resize(runs.back());
  uint64_t* from = data;
  uint64_t* to = scratch.data();
  while (runs.size() > 2) {
    std::vector<size_t> merged{0};
    for (size_t r = 0; r + 1 < runs.size(); r += 2) {
      const size_t end = r + 2 < runs.size() ? runs[r + 2] : runs[r + 1];
      MergeRuns(from + runs[r], from + runs[r + 1], from + end, to + runs[r]);
      merged.push_back(end);
    }
    std::swap(from, to);
    runs.swap(merged);
  }
  if (from != data) std::copy(from, from + runs.back(), data);
}

}  // namespace

void WorldBatch::Merge(const std::vector<const WorldBatch*>& parts, WorkerPool& pool) {
  const size_t count = parts.size();
  // Where each part's vertices and triangles go.
  std::vector<Offsets> at(count + 1);
  for (size_t j = 0; j < count; ++j)
    at[j + 1] = {at[j].vertices + parts[j]->vertexCount(), at[j].triangles + parts[j]->rank.size()};
  // Grown, not cleared first, so that only new room is filled; the other kind of vertex is dropped.
  if (canvasHeight > 0) {
    canvasCorners.resize(at[count].vertices);
    vertices.clear();
  } else {
    vertices.resize(at[count].vertices);
    canvasCorners.clear();
  }
  corners.resize(3 * at[count].triangles);
  order.resize(at[count].triangles);
  rank.resize(at[count].triangles);
  // Equal keys sort by triangle number, which grows from part to part, so the order of the whole
  // values is that of the stable sort of everything. It is cut into ranges of about equal size by
  // values sampled from the parts; each range takes its run of every part, merged.
  auto whole = [&](size_t j, uint64_t v) { return v + at[j].triangles; };  // the low half moves
  std::vector<uint64_t> samples;
  for (size_t j = 0; j < count; ++j) {
    const std::vector<uint64_t>& o = parts[j]->order;
    for (size_t k = 1; k <= count && !o.empty(); ++k) samples.push_back(whole(j, o[k * (o.size() - 1) / (count + 1)]));
  }
  std::sort(samples.begin(), samples.end());
  // from[r][j]: where range r begins in part j's order.
  std::vector<std::vector<size_t>> from(count + 1, std::vector<size_t>(count, 0));
  for (size_t j = 0; j < count; ++j) from[count][j] = parts[j]->order.size();
  for (size_t r = 1; r < count && !samples.empty(); ++r) {
    const uint64_t split = samples[r * samples.size() / count];
    for (size_t j = 0; j < count; ++j) {
      const std::vector<uint64_t>& o = parts[j]->order;
      from[r][j] = static_cast<size_t>(
          std::lower_bound(o.begin(), o.end(), split, [&](uint64_t v, uint64_t s) { return whole(j, v) < s; }) -
          o.begin());
    }
  }
  pool.Run(static_cast<int>(count), [&](int job) {
    const size_t r = static_cast<size_t>(job);
    // Part r's own vertices and triangles.
    const WorldBatch& part = *parts[r];
    if (canvasHeight > 0)
      std::copy(part.canvasCorners.begin(), part.canvasCorners.end(), canvasCorners.begin() + at[r].vertices);
    else
      std::copy(part.vertices.begin(), part.vertices.end(), vertices.begin() + at[r].vertices);
    const int firstVertex = static_cast<int>(at[r].vertices);
    int* c = corners.data() + 3 * at[r].triangles;
    for (int v : part.corners) *c++ = v + firstVertex;
    std::copy(part.rank.begin(), part.rank.end(), rank.begin() + at[r].triangles);
    // Range r of the order: the parts' runs side by side, then merged two by two.
    size_t begin = 0;
    for (size_t j = 0; j < count; ++j) begin += from[r][j];
    uint64_t* out = order.data() + begin;
    std::vector<size_t> runs{0};
    size_t n = 0;
    for (size_t j = 0; j < count; ++j) {
      const uint64_t* o = parts[j]->order.data();
      for (size_t k = from[r][j]; k < from[r + 1][j]; ++k) out[n++] = whole(j, o[k]);
      runs.push_back(n);
    }
    MergeAll(out, runs);
  });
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
  return SoftwareCanvas::CornersOf(batch.vertices, static_cast<float>(height), made);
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
