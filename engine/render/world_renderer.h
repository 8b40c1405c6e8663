#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/canvas_bands.h"
#include "engine/render/mesh_batcher.h"
#include "engine/render/mesh_view_cache.h"
#include "engine/render/render_device.h"
#include "engine/render/world_layer.h"

namespace engine {

class Camera;
class MeshRenderer;
class Renderer;
class World;

// Draws the 3D world with the main camera: a World service that registers itself with the Renderer
// at DrawOrder::World3D. Every live MeshRenderer's triangles are projected, culled when they face
// away, shaded (ambient plus one directional light, Lambert, per vertex), sorted far to near by the
// depth of their centres and drawn in one untextured batch. Painter's order has no depth buffer:
// large faces are split (the tile tops) so that what stands on them sorts in front.
// On the software renderer the world draws its pixels itself (see SoftwareCanvas), and the objects that have stood still for a while (the map) are drawn
// once into a layer that is copied under the rest each frame (see WorldLayer); the layer is drawn
// again when the view, the light, the background or one of its objects changes.
class WorldRenderer {
 public:
  explicit WorldRenderer(World& world);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // The light: where it travels (a sun turned 50 degrees down and 30 to the left of +Z by default).
  Vector3 lightDirection = Quaternion::Euler(50, -30, 0) * Vector3::Forward();
  Color lightColor = Color(1.0f, 0.97f, 0.92f);
  float lightIntensity = 0.6f;
  Color ambient = Color(0.5f, 0.5f, 0.53f);

  // The frame's geometry as seen by camera on a target of its pixel size, kept until the next build.
  // For a software device, without the triangles it would draw no pixel of.
  void Build(const Camera& camera, const RenderDevice* device = nullptr);
  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  struct Stats {
    int renderers = 0;  // drawn
    int culled = 0;     // wholly off the view
    int triangles = 0;  // after culling; with a layer, those handed to the device this frame
    int layered = 0;    // renderers in the still layer this frame
    int64_t hidden = 0;  // moving pixels behind still ones
  };
  const Stats& stats() const { return stats_; }
  // Layers drawn since the start, for tests.
  int layerBuilds() const { return layerBuilds_; }
  // The last build's batches, for tests: what moves (or everything, without a layer) and the layer's.
  const WorldBatch& batch() const { return batch_; }
  const WorldBatch& stillBatch() const { return still_; }
  // Whether the software device's frame is drawn by our own rasteriser (SoftwareCanvas), and
  // whether it may then keep the still layer.
  bool drawOwnPixels = true;
  bool keepStillLayer = true;
  // Threads beside the frame loop's that share the building of the triangles and the drawing of
  // our own pixels; the triangles and pixels are the same whatever the number.
  int workerThreads = WorkerPool::DefaultThreads();

  // The drawer: builds with the main camera and draws.
  void Draw(RenderDevice& device);

  // Registry of live renderers (their enable steps keep it).
  void Add(MeshRenderer& renderer);
  void Remove(MeshRenderer& renderer);
  int rendererCount() const { return static_cast<int>(renderers_.size()); }

 private:
  using View = MeshBatcher::View;
  View MakeView(const Camera& camera);
  // The frame from the still layer and what moves over it; false, with nothing drawn, when there is none.
  bool DrawOverLayer(RenderDevice& device, SoftwareCanvas& canvas, const Camera& camera);
  // What one part of a build, on one thread, works in.
  struct alignas(64) Part {  // a cache line of its own, as each thread writes its own
    MeshBatcher batcher;
    WorldBatch batch;  // what it built, when not straight into the whole
  };
  // The renderers at these registry places, with this frame's toWorld_, into batch, sorted. The
  // workers build contiguous runs of them apart, merged in order: the same batch as one build.
  void BuildAll(const View& view, const std::vector<int>& drawn, WorldBatch& batch);
  // Every renderer into batch_, sorted, its triangles' corners in drawing order in drawOrder_;
  // as canvas corners when canvasHeight is set.
  void BuildSorted(const Camera& camera, const RenderDevice* device, float canvasHeight);
  // Checks every renderer's state and draws the layer again when it is stale; false when there is none.
  bool UpdateLayer(const RenderDevice& device, const View& view, uint64_t viewState);
  void DropLayer();
  // The pool of workerThreads threads, made when first needed.
  WorkerPool& Workers();
  std::vector<Matrix4x4> toWorld_;  // per registered renderer, this frame
  std::vector<char> seeThrough_;  // per registered renderer, this frame

  World& world_;
  Renderer& renderer_;
  int drawer_ = 0;
  std::vector<MeshRenderer*> renderers_;
  std::vector<MeshViewCache> kept_;  // per registered renderer
  // Counts the light's changes, so that kept colours know which light they were lit with.
  Vector3 lastToLight_, lastLightRgb_, lastAmbientRgb_;
  uint64_t lightEpoch_ = 0;
  uint32_t nextSerial_ = 0;
  std::vector<Vertex2D> vertices_;
  std::vector<int> indices_;
  std::vector<int> drawOrder_;
  WorldBatch batch_, still_;
  std::vector<Part> parts_;
  std::vector<int> drawn_;       // registry places to build
  std::vector<size_t> cuts_;     // where each part's run of drawn_ begins
  std::vector<const WorldBatch*> merging_;
  Stats stats_;
  WorldLayer layer_;
  CanvasBands bands_;  // the frame drawn without the layer
  const RenderDevice* layerDevice_ = nullptr;
  uint64_t viewState_ = 0;
  int viewStill_ = 0;
  int framesSinceLayer_ = 0;
  bool layerStale_ = false;  // one of its renderers went away
  int layerBuilds_ = 0;
  std::unique_ptr<WorkerPool> workers_;
};

}  // namespace engine
