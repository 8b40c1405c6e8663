#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/render/software_canvas.h"

namespace engine {

class WorkerPool;

// Triangles binned by the rows of a frame into bands that are drawn apart, at once on a worker pool.
// The rasteriser's sums are exact integers set up at a clipped box's first pixel, so a triangle
// clipped to a band's rows draws exactly the pixels of those rows it draws whole; each band keeps
// the triangles' order, so the bands together draw the frame that drawing them all in turn draws.
// The triangles may be binned in runs, each run binned apart (at once too), the runs in order.
class CanvasBands {
 public:
  using Corner = SoftwareCanvas::Corner;

  // Starts the bins of a frame width x height in about count bands of whole blocks of tags' rows,
  // for the given number of runs.
  void Begin(int width, int height, int count, int runs = 1);
  // One triangle of a run, after those added to it before: corners i, j, k (valid indices), with
  // its place when drawn tagged. A triangle that can draw no pixel of the frame goes into no band.
  void Add(int run, std::span<const Corner> corners, int i, int j, int k, int32_t place = 0) {
    const Corner &a = corners[i], &b = corners[j], &c = corners[k];
    const int top = std::max(std::min({a.y, b.y, c.y}), 0), bottom = std::min(std::max({a.y, b.y, c.y}), height_);
    if (top >= bottom || std::max({a.x, b.x, c.x}) <= 0 || std::min({a.x, b.x, c.x}) >= width_) return;
    Bin* bins = &bins_[static_cast<size_t>(run) * count_];
    for (int band = top / rows_, last = (bottom - 1) / rows_; band <= last; ++band) {
      Bin& bin = bins[band];
      bin.indices.push_back(i);
      bin.indices.push_back(j);
      bin.indices.push_back(k);
      bin.places.push_back(place);
    }
  }
  // Every triangle of indices (three each) as the canvas would draw them untagged, invalid ones
  // left out: in as many runs as Begin was given, on workers when given.
  void AddAll(std::span<const Corner> corners, std::span<const int> indices, WorkerPool* workers);
  // Calls bin(run, from, to) for every run of the triangles 0..triangles-1, cut evenly in order.
  void ForRuns(int triangles, WorkerPool* workers, const std::function<void(int run, int from, int to)>& bin);

  int count() const { return count_; }
  int runs() const { return runs_; }

  // What a band draws with, besides its triangles: tags, one per pixel of the frame, written or
  // tested as SoftwareCanvas::DrawTagged does.
  struct Tagging {
    std::span<int32_t> tags;
    bool write = false;
    std::span<const int32_t> maxima;
  };
  // Draws every band into frame, on workers when given (else in turn on this thread), each after
  // first(top, bottom) for its rows; tagged when tagging is given. Returns the pixels held back.
  int64_t Draw(SoftwareCanvas& frame, std::span<const Corner> corners, const Tagging* tagging, WorkerPool* workers,
               const std::function<void(int top, int bottom)>& first = {});

  // Bands worth cutting a frame into for a pool, a few for each of its threads so that the pool
  // balances, and runs worth binning in: two for each, so that a thread the machine holds up
  // leaves less to wait for.
  static int CountFor(const WorkerPool* workers);
  static int RunsFor(const WorkerPool* workers);

 private:
  struct Bin {
    std::vector<int> indices;
    std::vector<int32_t> places;
  };
  std::vector<Bin> bins_;  // per run, per band
  std::vector<int64_t> held_;
  int width_ = 0, height_ = 0, rows_ = 1, count_ = 0, runs_ = 1;
};

}  // namespace engine
