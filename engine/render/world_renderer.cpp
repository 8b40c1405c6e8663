#include "engine/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_batcher.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"

namespace engine {


namespace {

constexpr int kSettleFrames = 30;  // still this long before joining the layer
constexpr int kLayerGap = 60;      // frames at least between layers drawn only to take in newcomers

// FNV-1a over what decides an object's triangles, eight bytes a step, each step's bits spread
// before the next. 64 bits: a change that keeps the hash is out of reach in practice.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  template <class T>
  void Add(const T& v) {
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    size_t i = 0;
    for (; i + 8 <= sizeof v; i += 8) {
      uint64_t w;
      std::memcpy(&w, b + i, 8);
      Mix(w);
    }
    for (; i < sizeof v; ++i) Mix(b[i]);
  }
  void Mix(uint64_t w) {
    h = (h ^ w) * 1099511628211ull;
    h ^= h >> 29;
  }
};

bool Settled(const MeshRenderer& r, int frames) { return r.visible && r.mesh() && frames >= kSettleFrames; }

}  // namespace

WorldRenderer::WorldRenderer(World& world) : world_(world), renderer_(world.Service<Renderer>()) {
  drawer_ = renderer_.AddDrawer(DrawOrder::World3D, [this](RenderDevice& d) { Draw(d); }, true);
}

WorldRenderer::~WorldRenderer() { renderer_.RemoveDrawer(drawer_); }

void WorldRenderer::Add(MeshRenderer& r) {
  if (r.registryIndex_ >= 0) return;
  r.serial_ = nextSerial_++;
  r.drawnState_ = 0;
  r.stillFrames_ = 0;
  r.registryIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
  kept_.emplace_back();
}

void WorldRenderer::Remove(MeshRenderer& r) {
  int i = r.registryIndex_;
  if (i < 0) return;
  // Keep creation order: the sort is stable on equal depths, so the drawing order stays put.
  renderers_.erase(renderers_.begin() + i);
  kept_.erase(kept_.begin() + i);
  for (size_t k = i; k < renderers_.size(); ++k) renderers_[k]->registryIndex_ = static_cast<int>(k);
  r.registryIndex_ = -1;
  layerStale_ = layerStale_ || r.inLayer_;
  r.inLayer_ = false;
}

WorldRenderer::View WorldRenderer::MakeView(const Camera& camera) {
  View view;
  view.worldToScreen = camera.worldToScreenMatrix();
  view.width = static_cast<float>(camera.pixelWidth());
  view.height = static_cast<float>(camera.pixelHeight());
  view.nearZ = camera.nearClipPlane;
  view.farZ = camera.farClipPlane;
  view.toLight = -lightDirection.Normalized();
  view.lightRgb = Vector3{lightColor.r, lightColor.g, lightColor.b} * lightIntensity;
  view.ambientRgb = {ambient.r, ambient.g, ambient.b};
  auto same = [](Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (!same(view.toLight, lastToLight_) || !same(view.lightRgb, lastLightRgb_) ||
      !same(view.ambientRgb, lastAmbientRgb_)) {
    lastToLight_ = view.toLight;
    lastLightRgb_ = view.lightRgb;
    lastAmbientRgb_ = view.ambientRgb;
    ++lightEpoch_;
  }
  view.lightEpoch = lightEpoch_;
  return view;
}

void WorldRenderer::Draw(RenderDevice& device) {
  // Drawn first, the world clears the frame itself, which a frame over the layer does not need.
  Camera* camera = Camera::main(world_);
  const bool first = renderer_.DrawsFirst(drawer_);
  SoftwareCanvas* canvas = drawOwnPixels && first && device.clipDepth() == 0 ? device.BeginCanvas() : nullptr;
  if (!canvas) {
    if (layer_.valid()) DropLayer();
    if (first) device.Clear(renderer_.background);
    if (!camera) return;
    Build(*camera, &device);
    if (!indices_.empty()) device.DrawTriangles(vertices_, indices_);
    return;
  }
  if (!camera) {
    canvas->Clear(renderer_.background);
  } else if (!DrawOverLayer(device, *canvas, *camera)) {
    // Built straight as the canvas's corners, drawn in bands of rows.
    BuildSorted(*camera, &device, static_cast<float>(canvas->height()));
    WorkerPool& workers = Workers();
    bands_.Begin(canvas->width(), canvas->height(), CanvasBands::CountFor(&workers), CanvasBands::RunsFor(&workers));
    bands_.AddAll(batch_.canvasCorners, drawOrder_, &workers);
    bands_.Draw(*canvas, batch_.canvasCorners, nullptr, &workers,
                [&](int top, int bottom) { canvas->Clear(renderer_.background, top, bottom); });
  }
  device.EndCanvas();
}

bool WorldRenderer::DrawOverLayer(RenderDevice& device, SoftwareCanvas& canvas, const Camera& camera) {
  if (!keepStillLayer) {
    if (layer_.valid()) DropLayer();
    return false;
  }
  View view = MakeView(camera);
  view.specksHeight = static_cast<float>(device.height());
  Hasher state;
  state.Add(view.worldToScreen);
  for (float f : {view.width, view.height, view.nearZ, view.farZ}) state.Add(f);
  state.Add(view.toLight);
  state.Add(view.lightRgb);
  state.Add(view.ambientRgb);
  state.Add(renderer_.background);
  state.Add(device.width());
  state.Add(device.height());
  stats_ = {};
  // Both batches go to the canvas only: built as its corners, with no second conversion.
  still_.canvasHeight = batch_.canvasHeight = view.specksHeight;
  if (!UpdateLayer(device, view, state.h)) return false;
  drawn_.clear();
  for (size_t i = 0; i < renderers_.size(); ++i) {
    const MeshRenderer& r = *renderers_[i];
    if (r.inLayer_)
      ++stats_.layered;
    else if (r.visible && r.mesh_)
      drawn_.push_back(static_cast<int>(i));
  }
  BuildAll(view, drawn_, batch_);
  stats_.triangles = batch_.size();
  stats_.hidden = layer_.DrawWith(canvas, batch_, &Workers());
  return true;
}

bool WorldRenderer::UpdateLayer(const RenderDevice& device, const View& view, uint64_t viewState) {
  bool stale = layerStale_ || &device != layerDevice_;
  layerStale_ = false;
  layerDevice_ = &device;
  if (viewState != viewState_) {
    viewState_ = viewState;
    viewStill_ = 0;
    stale = true;
  } else if (viewStill_ < kSettleFrames) {
    ++viewStill_;
  }
  // Each object's state; one in the layer that changed makes the layer stale.
  int newcomers = 0;
  toWorld_.resize(renderers_.size());
  seeThrough_.assign(renderers_.size(), 0);
  for (size_t i = 0; i < renderers_.size(); ++i) {
    MeshRenderer& r = *renderers_[i];
    toWorld_[i] = r.transform().localToWorldMatrix();
    Hasher h;
    const bool drawn = r.visible && r.mesh_;
    if (drawn) {
      h.Add(r.mesh_.get());
      h.Add(toWorld_[i]);
      h.Add(r.depthBias);
      for (size_t s = 0; s < r.mesh_->subMeshes.size(); ++s) {
        const Material& m = MeshBatcher::SlotMaterial(r.materials_, s);
        Color c = MeshBatcher::Finish(m.color, r);
        h.Add(c);
        h.Add(m.unlit);
        // The layer holds opaque triangles only.
        seeThrough_[i] = seeThrough_[i] || (c.A8() > 0 && c.A8() < 255);
      }
    }
    const uint64_t now = drawn ? h.h | 1 : 0;  // never the state of a fresh renderer
    if (now != r.drawnState_) {
      r.drawnState_ = now;
      r.stillFrames_ = std::min(r.stillFrames_, 0);
      stale = stale || r.inLayer_;
    } else if (r.stillFrames_ < kSettleFrames) {
      ++r.stillFrames_;
    }
    if (!r.inLayer_ && !seeThrough_[i] && Settled(r, r.stillFrames_)) ++newcomers;
  }
  ++framesSinceLayer_;
  if (stale) layer_.Drop();
  if (viewStill_ < kSettleFrames || (layer_.valid() && (newcomers == 0 || framesSinceLayer_ < kLayerGap)))
    return layer_.valid();

  drawn_.clear();
  for (size_t i = 0; i < renderers_.size(); ++i) {
    MeshRenderer& r = *renderers_[i];
    r.inLayer_ = !seeThrough_[i] && Settled(r, r.stillFrames_);
    if (r.inLayer_) drawn_.push_back(static_cast<int>(i));
  }
  BuildAll(view, drawn_, still_);
  framesSinceLayer_ = 0;
  if (!drawn_.empty()) {
    layer_.Build(device.width(), device.height(), renderer_.background, still_, &Workers());
    ++layerBuilds_;
    return true;
  }
  DropLayer();
  return false;
}

WorkerPool& WorldRenderer::Workers() {
  const int threads = std::max(workerThreads, 0);
  if (!workers_ || workers_->size() != threads + 1) workers_ = std::make_unique<WorkerPool>(threads);
  return *workers_;
}

void WorldRenderer::DropLayer() {
  layer_.Drop();
  for (MeshRenderer* r : renderers_) r->inLayer_ = false;
}

void WorldRenderer::Build(const Camera& camera, const RenderDevice* device) {
  BuildSorted(camera, device, 0);
  vertices_.swap(batch_.vertices);
  indices_.swap(drawOrder_);
}

void WorldRenderer::BuildSorted(const Camera& camera, const RenderDevice* device, float canvasHeight) {
  stats_ = {};
  View view = MakeView(camera);
  if (device && device->software()) view.specksHeight = static_cast<float>(device->height());
  batch_.canvasHeight = canvasHeight;
  // Transforms work out their matrices lazily, parents shared, so on this thread before the build.
  toWorld_.resize(renderers_.size());
  drawn_.clear();
  for (size_t i = 0; i < renderers_.size(); ++i) {
    const MeshRenderer& r = *renderers_[i];
    if (!r.visible || !r.mesh_) continue;
    toWorld_[i] = r.transform().localToWorldMatrix();
    drawn_.push_back(static_cast<int>(i));
  }
  BuildAll(view, drawn_, batch_);
  drawOrder_.resize(batch_.corners.size());
  int* out = drawOrder_.data();
  for (uint64_t o : batch_.order) {
    const int* t = &batch_.corners[3 * static_cast<uint32_t>(o)];
    *out++ = t[0];
    *out++ = t[1];
    *out++ = t[2];
  }
  stats_.triangles = static_cast<int>(batch_.order.size());
}

void WorldRenderer::BuildAll(const View& view, const std::vector<int>& drawn, WorldBatch& batch) {
  WorkerPool& pool = Workers();
  // One part a thread: more parts would leave less to wait for when the machine holds a thread
  // up, but each costs a run more to merge, and in the benchmark that costs more than it saves.
  const int count = static_cast<int>(std::min(drawn.size(), static_cast<size_t>(pool.size())));
  if (count <= 1) batch.Clear();  // else the merge writes over it
  parts_.resize(std::max(count, 1));
  // Contiguous runs of about equal work, as far as the meshes' sizes tell.
  cuts_.assign(1, 0);
  if (count > 1) {
    size_t total = 0;
    for (int i : drawn) total += renderers_[i]->mesh_->indices.size() + renderers_[i]->mesh_->positions.size();
    size_t sum = 0;
    for (size_t k = 0; k < drawn.size() && cuts_.size() < static_cast<size_t>(count); ++k) {
      const Mesh& m = *renderers_[drawn[k]]->mesh_;
      sum += m.indices.size() + m.positions.size();
      while (cuts_.size() < static_cast<size_t>(count) && sum * count >= total * cuts_.size()) cuts_.push_back(k + 1);
    }
    while (cuts_.size() < static_cast<size_t>(count)) cuts_.push_back(drawn.size());
  }
  cuts_.push_back(drawn.size());
  // Alone, straight into the whole; in parts, each built and sorted apart, then merged.
  pool.Run(count, [&](int j) {
    Part& part = parts_[j];
    part.batcher.drawn = part.batcher.culled = 0;
    WorldBatch& into = count == 1 ? batch : part.batch;
    into.canvasHeight = batch.canvasHeight;
    into.Clear();
    for (size_t k = cuts_[j]; k < cuts_[j + 1]; ++k)
      part.batcher.Add(*renderers_[drawn[k]], renderers_[drawn[k]]->serial_, view, toWorld_[drawn[k]], kept_[drawn[k]], into);
    into.Sort();
  });
  if (count > 1) {
    merging_.clear();
    for (const Part& part : parts_) merging_.push_back(&part.batch);
    batch.Merge(merging_, pool);
  }
  for (int j = 0; j < count; ++j) {
    stats_.renderers += parts_[j].batcher.drawn;
    stats_.culled += parts_[j].batcher.culled;
  }
}

}  // namespace engine
