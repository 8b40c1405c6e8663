/*
 * Splits a frame into horizontal bands and draws each with its own canvas, in parallel when there
 * is a pool. Begin fixes the band height and empties the bins, triangles are then added run by
 * run, and Draw replays the bins. Binning and drawing need no locks: a run writes only its own row
 * of bins, and a band draws only its own rows.
 */
#include "engine/render/canvas_bands.h"

#include <numeric>

#include "engine/core/worker_pool.h"

namespace engine {

namespace {

// part(0..count-1) on the workers when given, else in turn on this thread.
void RunParts(WorkerPool* workers, int count, const std::function<void(int)>& part) {
  if (workers)
    workers->Run(count, part);
  else
    for (int i = 0; i < count; ++i) part(i);
}

}  // namespace

void CanvasBands::Begin(int width, int height, int count, int runs) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  count = std::max(count, 1);
  constexpr int kBlock = SoftwareCanvas::kTagBlock;
  const int blocks = (height_ + kBlock - 1) / kBlock;
  // Both divisions round up. With a block of 8 rows, a height of 100 and a count of 4, there are
  // 13 blocks, so 4 per band, 32 rows each and 4 bands. The minimum of one block keeps rows_ above
  // zero for the divisions by it, even for an empty frame.
  rows_ = std::max((blocks + count - 1) / count, 1) * kBlock;
  count_ = (height_ + rows_ - 1) / rows_;
  runs_ = std::max(runs, 1);
  const size_t bins = static_cast<size_t>(count_) * runs_;
  // The bins only grow, and clearing them keeps their capacity for the next frame.
  if (bins_.size() < bins) bins_.resize(bins);
  for (Bin& bin : bins_) {
    bin.indices.clear();
    bin.places.clear();
  }
}

void CanvasBands::ForRuns(int triangles, WorkerPool* workers, const std::function<void(int run, int from, int to)>& bin) {
  const std::function<void(int)> part = [&](int run) {
    // The product with run is taken in 64 bits so that it cannot overflow. Ten triangles in 4 runs
    // are cut at 0, 2, 5, 7 and 10, with no gap or overlap.
    const int64_t n = std::max(triangles, 0);
    bin(run, static_cast<int>(n * run / runs_), static_cast<int>(n * (run + 1) / runs_));
  };
  RunParts(workers, runs_, part);
}

void CanvasBands::AddAll(std::span<const Corner> corners, std::span<const int> indices, WorkerPool* workers) {
  const int n = static_cast<int>(corners.size());
  ForRuns(static_cast<int>(indices.size() / 3), workers, [&](int run, int from, int to) {
    for (int t = from; t < to; ++t) {
      const int i = indices[3 * t], j = indices[3 * t + 1], k = indices[3 * t + 2];
      if (i >= 0 && j >= 0 && k >= 0 && i < n && j < n && k < n) Add(run, corners, i, j, k);
    }
  });
}

int64_t CanvasBands::Draw(SoftwareCanvas& frame, std::span<const Corner> corners, const Tagging* tagging,
                          WorkerPool* workers, const std::function<void(int top, int bottom)>& first) {
  // One counter per band, so bands drawn at once never add to the same one; the sum relies on
  // RunParts returning after the last part.
  held_.assign(count_, 0);
  const std::function<void(int)> part = [&](int band) {
    const int top = band * rows_, bottom = std::min(top + rows_, height_);
    if (first) first(top, bottom);
    SoftwareCanvas canvas;
    canvas.Share(frame, top, bottom);
    // Going through the runs in order restores the order in which the triangles were submitted.
    for (int run = 0; run < runs_; ++run) {
      const Bin& bin = bins_[static_cast<size_t>(run) * count_ + band];
      if (bin.places.empty()) continue;
      if (tagging)
        held_[band] += canvas.DrawTagged(corners, bin.indices, bin.places, tagging->tags, tagging->write, tagging->maxima);
      else
        canvas.DrawTriangles(corners, bin.indices);
    }
  };
  RunParts(workers, count_, part);
  return std::accumulate(held_.begin(), held_.end(), int64_t{0});
}

int CanvasBands::CountFor(const WorkerPool* workers) {
  constexpr int kPerThread = 4;
  return !workers || workers->size() <= 1 ? 1 : kPerThread * workers->size();
}

int CanvasBands::RunsFor(const WorkerPool* workers) {
  return !workers || workers->size() <= 1 ? 1 : 2 * workers->size();
}

}  // namespace engine
