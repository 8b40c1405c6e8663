#include "engine/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace engine {

struct WorldRenderer::View {
  Matrix4x4 worldToScreen;
  float width, height, nearZ, farZ;
  Vector3 toLight;  // unit, against the light's travel
  Vector3 lightRgb;
  Vector3 ambientRgb;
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

// Stable radix sort on the high 32 bits (three 11-bit passes); equal depths keep their order.
void SortByHighWord(std::vector<uint64_t>& items, std::vector<uint64_t>& scratch) {
  scratch.resize(items.size());
  for (int shift = 32; shift < 64; shift += 11) {
    uint32_t count[2048] = {};
    for (uint64_t v : items) ++count[(v >> shift) & 2047];
    uint32_t sum = 0;
    for (uint32_t& c : count) {
      uint32_t n = c;
      c = sum;
      sum += n;
    }
    for (uint64_t v : items) scratch[count[(v >> shift) & 2047]++] = v;
    items.swap(scratch);
  }
}

float Determinant3(const Matrix4x4& m) {
  return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
         m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
         m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

}  // namespace

WorldRenderer::WorldRenderer(World& world) : world_(world), renderer_(world.Service<Renderer>()) {
  drawer_ = renderer_.AddDrawer(DrawOrder::World3D, [this](RenderDevice& d) { Draw(d); });
}

WorldRenderer::~WorldRenderer() { renderer_.RemoveDrawer(drawer_); }

void WorldRenderer::Add(MeshRenderer& r) {
  if (r.registryIndex_ >= 0) return;
  r.registryIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
}

void WorldRenderer::Remove(MeshRenderer& r) {
  int i = r.registryIndex_;
  if (i < 0) return;
  // Keep creation order: the sort is stable on equal depths, so the drawing order stays put.
  renderers_.erase(renderers_.begin() + i);
  for (size_t k = i; k < renderers_.size(); ++k) renderers_[k]->registryIndex_ = static_cast<int>(k);
  r.registryIndex_ = -1;
}

void WorldRenderer::Draw(RenderDevice& device) {
  Camera* camera = Camera::main(world_);
  if (!camera) return;
  Build(*camera);
  if (!indices_.empty()) device.DrawGeometry(vertices_, indices_);
}

void WorldRenderer::Build(const Camera& camera) {
  vertices_.clear();
  indices_.clear();
  corners_.clear();
  order_.clear();
  stats_ = {};
  View view;
  view.worldToScreen = camera.worldToScreenMatrix();
  view.width = static_cast<float>(camera.pixelWidth());
  view.height = static_cast<float>(camera.pixelHeight());
  view.nearZ = camera.nearClipPlane;
  view.farZ = camera.farClipPlane;
  view.toLight = -lightDirection.Normalized();
  view.lightRgb = Vector3{lightColor.r, lightColor.g, lightColor.b} * lightIntensity;
  view.ambientRgb = {ambient.r, ambient.g, ambient.b};
  for (MeshRenderer* r : renderers_)
    if (r->visible && r->mesh_) AddRenderer(*r, view);
  SortByHighWord(order_, sortScratch_);
  indices_.resize(corners_.size());
  int* out = indices_.data();
  for (uint64_t o : order_) {
    const int* t = &corners_[3 * static_cast<uint32_t>(o)];
    *out++ = t[0];
    *out++ = t[1];
    *out++ = t[2];
  }
  stats_.triangles = static_cast<int>(order_.size());
}

void WorldRenderer::AddRenderer(MeshRenderer& r, const View& view) {
  const Mesh& mesh = *r.mesh_;
  Matrix4x4 toWorld = r.transform().localToWorldMatrix();
  Matrix4x4 toScreen = view.worldToScreen * toWorld;

  // Off the view altogether: one box test instead of every triangle.
  Bounds onScreen = mesh.bounds.Transformed(toScreen);
  Vector3 lo = onScreen.min(), hi = onScreen.max();
  if (hi.x < 0 || lo.x > view.width || hi.y < 0 || lo.y > view.height || hi.z < view.nearZ || lo.z > view.farZ) {
    ++stats_.culled;
    return;
  }
  ++stats_.renderers;

  // Normals go through the inverse transpose, so scaled objects keep their shading.
  Matrix4x4 inv = toWorld.Inverse();
  size_t n = mesh.positions.size();
  screen_.resize(n);
  for (size_t i = 0; i < n; ++i) screen_[i] = toScreen.MultiplyPoint3x4(mesh.positions[i]);
  // Lit only when a kept triangle uses it; flat faces repeat one normal, so the last result is kept.
  Vector3 lastNormal{0, 0, 0}, lastLight;
  auto lightAt = [&](int i) {
    Vector3 m = mesh.normals[i];
    if (m.x == lastNormal.x && m.y == lastNormal.y && m.z == lastNormal.z) return lastLight;
    lastNormal = m;
    Vector3 w{inv.m[0][0] * m.x + inv.m[1][0] * m.y + inv.m[2][0] * m.z,
              inv.m[0][1] * m.x + inv.m[1][1] * m.y + inv.m[2][1] * m.z,
              inv.m[0][2] * m.x + inv.m[1][2] * m.y + inv.m[2][2] * m.z};
    float lambert = std::max(0.0f, Vector3::Dot(w.Normalized(), view.toLight));
    lastLight = view.ambientRgb + view.lightRgb * lambert;
    return lastLight;
  };
  // A mirrored object turns its winding over.
  bool mirrored = Determinant3(toWorld) < 0;

  const auto& mats = r.materials_;
  for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
    MaterialRef mat = mats.empty() ? nullptr : mats[std::min(s, mats.size() - 1)];
    const Material& m = mat ? *mat : kDefaultMaterial;
    Color base = Finish(m.color, r);
    if (base.a <= 0) continue;
    remap_.assign(n, -1);
    auto emit = [&](int i) {
      if (remap_[i] < 0) {
        Color c = base;
        if (!m.unlit) {
          Vector3 l = lightAt(i);
          c = {std::min(1.0f, c.r * l.x), std::min(1.0f, c.g * l.y), std::min(1.0f, c.b * l.z), c.a};
        }
        remap_[i] = static_cast<int>(vertices_.size());
        vertices_.push_back({{screen_[i].x, screen_[i].y}, c, {}});
      }
      return remap_[i];
    };
    const SubMesh& sm = mesh.subMeshes[s];
    for (int k = sm.firstIndex; k + 2 < sm.firstIndex + sm.indexCount; k += 3) {
      int a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
      const Vector3 &pa = screen_[a], &pb = screen_[b], &pc = screen_[c];
      float za = pa.z, zb = pb.z, zc = pc.z;
      if (za < view.nearZ || zb < view.nearZ || zc < view.nearZ || za > view.farZ || zb > view.farZ || zc > view.farZ)
        continue;
      // Front faces run clockwise on a y-up screen: negative signed area.
      float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
      if (mirrored ? area <= 0 : area >= 0) continue;
      uint64_t number = order_.size();
      order_.push_back(uint64_t{FarFirstKey((za + zb + zc) * (1.0f / 3) - r.depthBias)} << 32 | number);
      corners_.insert(corners_.end(), {emit(a), emit(b), emit(c)});
    }
  }
}

}  // namespace engine
