#include "engine/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"

namespace engine {

struct WorldRenderer::View {
  Matrix4x4 worldToScreen;
  float width, height, nearZ, farZ;
  // The frame's height on a software device, else 0: triangles whose corners that renderer rounds
  // onto one line draw no pixel there and are left out.
  float specksHeight = 0;
  Vector3 toLight;  // unit, against the light's travel
  Vector3 lightRgb;
  Vector3 ambientRgb;
  uint64_t lightEpoch = 0;
};

namespace {

// What an empty slot shows.
const Material kDefaultMaterial{"Default", Color(0.8f, 0.8f, 0.8f)};

Color Finish(Color base, const MeshRenderer& r) {
  if (r.greyscale > 0) {
    float g = 0.299f * base.r + 0.587f * base.g + 0.114f * base.b;
    float t = std::clamp(r.greyscale, 0.0f, 1.0f);
    base = {base.r + (g - base.r) * t, base.g + (g - base.g) * t, base.b + (g - base.b) * t, base.a};
  }
  return base * r.tint;
}

// Far first: an unsigned key that grows as the depth shrinks, whatever its sign.
uint32_t FarFirstKey(float depth) {
  uint32_t u;
  std::memcpy(&u, &depth, sizeof u);
  u = (u & 0x80000000u) ? ~u : (u | 0x80000000u);  // now grows with depth
  return ~u;
}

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

const Material& SlotMaterial(const std::vector<MaterialRef>& mats, size_t slot) {
  // No copy of the shared pointer: its count is shared by every renderer of the material.
  if (mats.empty()) return kDefaultMaterial;
  const MaterialRef& m = mats[std::min(slot, mats.size() - 1)];
  return m ? *m : kDefaultMaterial;
}

float Determinant3(const Matrix4x4& m) {
  return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
         m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
         m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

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
        const Material& m = SlotMaterial(r.materials_, s);
        Color c = Finish(m.color, r);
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
    part.renderers = part.culled = 0;
    WorldBatch& into = count == 1 ? batch : part.batch;
    into.canvasHeight = batch.canvasHeight;
    into.Clear();
    for (size_t k = cuts_[j]; k < cuts_[j + 1]; ++k)
      AddRenderer(*renderers_[drawn[k]], view, toWorld_[drawn[k]], part, into);
    into.Sort();
  });
  if (count > 1) {
    merging_.clear();
    for (const Part& part : parts_) merging_.push_back(&part.batch);
    batch.Merge(merging_, pool);
  }
  for (int j = 0; j < count; ++j) {
    stats_.renderers += parts_[j].renderers;
    stats_.culled += parts_[j].culled;
  }
}

void WorldRenderer::AddRenderer(MeshRenderer& r, const View& view, const Matrix4x4& toWorld, Part& part,
                                WorldBatch& batch) {
  const Mesh& mesh = *r.mesh_;
  Matrix4x4 toScreen = view.worldToScreen * toWorld;
  // Off the view altogether: one box test instead of every triangle.
  Bounds onScreen = mesh.bounds.Transformed(toScreen);
  Vector3 lo = onScreen.min(), hi = onScreen.max();
  if (hi.x < 0 || lo.x > view.width || hi.y < 0 || lo.y > view.height || hi.z < view.nearZ || lo.z > view.farZ) {
    ++part.culled;
    return;
  }
  ++part.renderers;
  // Wholly between the near and far planes: no triangle needs the test.
  const bool inDepth = lo.z >= view.nearZ && hi.z <= view.farZ;

  MeshViewCache& kept = kept_[static_cast<size_t>(r.registryIndex_)];
  size_t n = mesh.positions.size();
  std::vector<Vector3>& screen = part.screen;
  kept.Project(r.mesh_, toScreen, screen);
  kept.BeginShading(r.mesh_, toWorld, view.lightEpoch, mesh.subMeshes.size());
  // Normals go through the inverse transpose, so scaled objects keep their shading; made only when
  // a colour is not kept.
  Matrix4x4 inv;
  bool inverted = false;
  // Flat faces repeat one normal, so the last result is kept.
  Vector3 lastNormal{0, 0, 0}, lastLight;
  auto lightAt = [&](int i) {
    Vector3 m = mesh.normals[i];
    if (inverted && m.x == lastNormal.x && m.y == lastNormal.y && m.z == lastNormal.z) return lastLight;
    if (!inverted) {
      inv = toWorld.Inverse();
      inverted = true;
    }
    lastNormal = m;
    Vector3 w{inv.m[0][0] * m.x + inv.m[1][0] * m.y + inv.m[2][0] * m.z,
              inv.m[0][1] * m.x + inv.m[1][1] * m.y + inv.m[2][1] * m.z,
              inv.m[0][2] * m.x + inv.m[1][2] * m.y + inv.m[2][2] * m.z};
    float lambert = std::max(0.0f, Vector3::Dot(w.Normalized(), view.toLight));
    lastLight = view.ambientRgb + view.lightRgb * lambert;
    return lastLight;
  };
  // Corners as the software renderer rounds them (toward zero, rows from the top); far ones are
  // never left out on their account.
  const bool specks = view.specksHeight > 0;
  // Only for triangles that face the view, so a backfacing corner is never rounded.
  auto pixelOf = [&](int i, int& x, int& y) {
    const float fx = screen[i].x, fy = view.specksHeight - screen[i].y;
    if (!(std::abs(fx) < 1e7f && std::abs(fy) < 1e7f)) return false;
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
    return true;
  };
  auto drawsNothing = [&](int a, int b, int c) {
    int ax, ay, bx, by, cx, cy;
    if (!pixelOf(a, ax, ay) || !pixelOf(b, bx, by) || !pixelOf(c, cx, cy)) return false;
    return SoftwareCanvas::OnOneLine(ax, ay, bx, by, cx, cy);
  };
  // A mirrored object turns its winding over.
  bool mirrored = Determinant3(toWorld) < 0;

  uint32_t local = 0;
  std::vector<int>& remap = part.remap;
  remap.assign(n, -1);
  for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
    const Material& m = SlotMaterial(r.materials_, s);
    Color base = Finish(m.color, r);
    if (base.a <= 0) continue;
    const SubMesh& sm = mesh.subMeshes[s];
    auto lit = [&](int v) {
      if (m.unlit) return base;
      Vector3 l = lightAt(v);
      return Color{std::min(1.0f, base.r * l.x), std::min(1.0f, base.g * l.y), std::min(1.0f, base.b * l.z), base.a};
    };
    const MeshViewCache::Shading shading = kept.Slot(s, base, m.unlit);
    if (shading == MeshViewCache::Shading::Keep) {
      // Every vertex the slot may use, whichever of its triangles face the view this time.
      int lo = static_cast<int>(n), hi = -1;
      for (int k = sm.firstIndex; k < sm.firstIndex + sm.indexCount; ++k) {
        lo = std::min(lo, mesh.indices[k]);
        hi = std::max(hi, mesh.indices[k]);
      }
      for (int v = lo; v <= hi; ++v) {
        const Color c = lit(v);
        kept.Set(s, v, c, SoftwareCanvas::Pack(c));
      }
    }
    // The kept triangles take their mesh corners first; output vertices, numbered from first on
    // (older numbers are another slot's), are made after in the order the corners come.
    const int first = static_cast<int>(batch.vertexCount());
    const size_t firstCorner = batch.corners.size();
    for (int k = sm.firstIndex; k + 2 < sm.firstIndex + sm.indexCount; k += 3) {
      int a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
      const Vector3 &pa = screen[a], &pb = screen[b], &pc = screen[c];
      float za = pa.z, zb = pb.z, zc = pc.z;
      if (!inDepth &&
          (za < view.nearZ || zb < view.nearZ || zc < view.nearZ || za > view.farZ || zb > view.farZ || zc > view.farZ))
        continue;
      // Front faces run clockwise on a y-up screen: negative signed area.
      float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
      if (mirrored ? area <= 0 : area >= 0) continue;
      if (specks && drawsNothing(a, b, c)) continue;
      uint64_t number = batch.rank.size();
      batch.order.push_back(uint64_t{FarFirstKey((za + zb + zc) * (1.0f / 3) - r.depthBias)} << 32 | number);
      batch.rank.push_back(uint64_t{r.serial_} << 32 | local++);
      batch.corners.push_back(a);
      batch.corners.push_back(b);
      batch.corners.push_back(c);
    }
    const bool fromKept = shading != MeshViewCache::Shading::Changed;
    const bool canvas = batch.canvasHeight > 0;
    int next = first;
    for (size_t j = firstCorner; j < batch.corners.size(); ++j) {
      int& out = remap[batch.corners[j]];
      if (out < first) {
        const int i = batch.corners[j];
        out = next++;
        const Vector2 at{screen[i].x, screen[i].y};
        if (canvas) {
          const uint32_t argb = fromKept ? kept.Argb(s, i) : SoftwareCanvas::Pack(lit(i));
          batch.canvasCorners.push_back(SoftwareCanvas::CornerOf(at, argb, batch.canvasHeight));
        } else {
          batch.vertices.push_back({at, fromKept ? kept.Colour(s, i) : lit(i), {}});
        }
      }
      batch.corners[j] = out;
    }
  }
}

}  // namespace engine
