#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/render_device.h"
#include "engine/render/software_canvas.h"

namespace engine {

// Triangles as the world renderer builds them, before and after sorting.
struct WorldBatch {
  std::vector<Vertex2D> vertices;
  std::vector<int> corners;     // three output vertices per triangle
  std::vector<uint64_t> order;  // depth key high (far first), triangle number low; sorted by Sort
  // Per triangle number: its renderer's place in the registry high, its number within the renderer
  // low. Orders equal depths across batches as one batch built from all renderers would.
  std::vector<uint64_t> rank;

  void Clear();
  void Sort();
  int size() const { return static_cast<int>(rank.size()); }
  static uint32_t Key(uint64_t order) { return static_cast<uint32_t>(order >> 32); }
};

// The world's still triangles drawn once into pixels of the frame's size, over the background,
// and copied under the moving ones each frame. Painter's order still holds: the screen cells that
// moving triangles may touch are drawn again, clipped to them, with the moving triangles and every
// still one there that sorts after the first moving one in the run of cells. That is exact while
// the still ones drawn again are opaque: at each pixel of such a run, the first of them again gives
// what the pixel held before the moving ones, and everything after follows in order. A see-through
// one drawn again would blend over itself, so Merge names its object instead.
class WorldLayer {
 public:
  bool valid() const { return valid_; }
  int triangles() const { return static_cast<int>(tris_.size()); }
  void Drop();

  // Draws the sorted batch into the layer, a frame of width x height over background.
  void Build(int width, int height, Color background, const WorldBatch& still);
  // Copies the layer onto a frame of its size.
  void DrawUnder(SoftwareCanvas& frame) const;
  // The frame's triangles: the moving ones (sorted) and, in their places, the still ones drawn again.
  // A run of the frame drawn again: its clip and its triangles' indices.
  struct Patch {
    Rect clip;
    int first, count;
  };
  // Takes the moving batch's vertices. Returns how many still triangles are drawn again; seeThrough
  // gets the registry places (rank's high word) of see-through objects that would be, and then the
  // frame cannot use the layer.
  int Merge(WorldBatch& moving, std::vector<Vertex2D>& vertices, std::vector<int>& indices,
            std::vector<Patch>& patches, std::vector<uint32_t>& seeThrough);

 private:
  struct Triangle {
    uint32_t key;
    uint64_t rank;
    int x0, y0, x1, y1;  // screen cells it may touch
    bool opaque;
    Vertex2D corners[3];
  };
  struct Mark {  // the first moving triangle to touch a cell, and the cell's run
    uint32_t key = UINT32_MAX;
    uint64_t rank = UINT64_MAX;
    int run = -1;
  };
  struct Run {
    int y, x0, x1;  // cells
    Mark first;
    std::vector<int> moving;  // places in the moving batch's order
    std::vector<int> still;   // still triangles
  };
  static constexpr int kCell = 16;  // pixels

  SoftwareCanvas pixels_;
  bool valid_ = false;
  std::vector<Triangle> tris_;
  std::vector<Mark> cells_;  // the first moving triangle to touch each cell
  std::vector<Run> runs_;
  int cols_ = 0, rows_ = 0;
  void CellsOf(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, int& x0, int& y0, int& x1, int& y1) const;
};

}  // namespace engine
