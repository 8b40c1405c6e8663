#include "engine/render/mesh_batcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/mesh_renderer.h"
#include "engine/render/software_canvas.h"

namespace engine {

namespace {

// What an empty slot shows.
const Material kDefaultMaterial{"Default", Color(0.8f, 0.8f, 0.8f)};

// Far first: an unsigned key that grows as the depth shrinks, whatever its sign.
uint32_t FarFirstKey(float depth) {
  uint32_t u;
  std::memcpy(&u, &depth, sizeof u);
  u = (u & 0x80000000u) ? ~u : (u | 0x80000000u);  // now grows with depth
  return ~u;
}

float Determinant3(const Matrix4x4& m) {
  return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
         m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
         m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

}  // namespace

Color MeshBatcher::Finish(Color base, const MeshRenderer& r) {
  if (r.greyscale > 0) {
    float g = 0.299f * base.r + 0.587f * base.g + 0.114f * base.b;
    float t = std::clamp(r.greyscale, 0.0f, 1.0f);
    base = {base.r + (g - base.r) * t, base.g + (g - base.g) * t, base.b + (g - base.b) * t, base.a};
  }
  return base * r.tint;
}

const Material& MeshBatcher::SlotMaterial(const std::vector<MaterialRef>& mats, size_t slot) {
  // No copy of the shared pointer: its count is shared by every renderer of the material.
  if (mats.empty()) return kDefaultMaterial;
  const MaterialRef& m = mats[std::min(slot, mats.size() - 1)];
  return m ? *m : kDefaultMaterial;
}

void MeshBatcher::Add(const MeshRenderer& r, uint32_t serial, const View& view, const Matrix4x4& toWorld,
                      MeshViewCache& kept, WorldBatch& batch) {
  const Mesh& mesh = *r.mesh();
  Matrix4x4 toScreen = view.worldToScreen * toWorld;
  // Off the view altogether: one box test instead of every triangle.
  Bounds onScreen = mesh.bounds.Transformed(toScreen);
  Vector3 lo = onScreen.min(), hi = onScreen.max();
  if (hi.x < 0 || lo.x > view.width || hi.y < 0 || lo.y > view.height || hi.z < view.nearZ || lo.z > view.farZ) {
    ++culled;
    return;
  }
  ++drawn;
  // Wholly between the near and far planes: no triangle needs the test.
  const bool inDepth = lo.z >= view.nearZ && hi.z <= view.farZ;

  size_t n = mesh.positions.size();
  std::vector<Vector3>& screen = screen_;
  kept.Project(r.mesh(), toScreen, screen);
  kept.BeginShading(r.mesh(), toWorld, view.lightEpoch, mesh.subMeshes.size());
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
  std::vector<int>& remap = remap_;
  remap.assign(n, -1);
  for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
    const Material& m = SlotMaterial(r.sharedMaterials(), s);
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
      batch.rank.push_back(uint64_t{serial} << 32 | local++);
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
