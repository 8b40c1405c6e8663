#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/canvas_bands.h"
#include "engine/render/render_device.h"
#include "engine/render/software_canvas.h"

namespace engine {

class WorkerPool;

// Triangles as the world renderer builds them, before and after sorting.
struct WorldBatch {
  // With a canvas height set, the vertices are built straight as that canvas's corners.
  float canvasHeight = 0;
  std::vector<Vertex2D> vertices;
  std::vector<SoftwareCanvas::Corner> canvasCorners;
  std::vector<int> corners;     // three output vertices per triangle
  std::vector<uint64_t> order;  // depth key high (far first), triangle number low; sorted by Sort
  // Per triangle number: its renderer's place in the registry high, its number within the renderer
  // low. Orders equal depths across batches as one batch built from all renderers would.
  std::vector<uint64_t> rank;

  void Clear();
  void Sort();
  // Parts built apart, each sorted, become the batch one build of them all in this order makes,
  // sorted: their vertex and triangle numbers move past those of the parts before. The pool's
  // threads share the work.
  void Merge(const std::vector<const WorldBatch*>& parts, WorkerPool& pool);
  int size() const { return static_cast<int>(rank.size()); }
  size_t vertexCount() const { return canvasHeight > 0 ? canvasCorners.size() : vertices.size(); }
  static uint32_t Key(uint64_t order) { return static_cast<uint32_t>(order >> 32); }

 private:
  struct Offsets {
    size_t vertices = 0, triangles = 0;
  };
};

// The world's still, opaque triangles drawn once into pixels of the frame's size over the
// background, each pixel tagged with the place, in drawing order, of the still triangle it shows.
// Each frame the layer is copied under what moves, and a moving triangle draws a pixel only where
// the still triangle there sorts before it. With opaque still triangles that is exactly what drawing
// everything far to near gives: a pixel shows the last opaque triangle drawn there, and whatever
// sorts after it, in order.
class WorldLayer {
 public:
  bool valid() const { return valid_; }
  int triangles() const { return static_cast<int>(order_.size()); }
  void Drop();

  // Draws the sorted batch (opaque triangles only) into the layer, a frame of width x height over
  // background; in bands of rows on workers when given.
  void Build(int width, int height, Color background, const WorldBatch& still, WorkerPool* workers = nullptr);
  // Copies the layer onto a frame of its size and draws the sorted moving batch over it, each
  // triangle behind the still ones that sort after it; in bands of rows on workers when given.
  // Returns the moving pixels held back.
  int64_t DrawWith(SoftwareCanvas& frame, const WorldBatch& moving, WorkerPool* workers = nullptr);

 private:
  struct Place {
    uint32_t key;
    uint64_t rank;
  };
  SoftwareCanvas pixels_;
  std::vector<int32_t> tags_;  // per pixel, the place of the still triangle shown; -1 for none
  std::vector<int32_t> tagMaxima_;  // per block of pixels, the largest of its tags
  std::vector<Place> order_;   // the still triangles, in drawing order
  std::vector<SoftwareCanvas::Corner> corners_;  // a batch's vertices as corners, when built as vertices
  CanvasBands bands_;
  bool valid_ = false;
};

}  // namespace engine
