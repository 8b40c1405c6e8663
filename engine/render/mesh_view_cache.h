#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/render/mesh.h"

namespace engine {

// What one renderer's build worked out that does not depend on where the object stands: each
// vertex through the linear part of its screen transform, and each vertex's lit colour per slot.
// A walking unit only moves, so its next build adds its new place to the kept sums and reuses
// its colours. Everything is keyed by exactly what it was made from, so a kept value is the
// value a fresh build would make, bit for bit.
class MeshViewCache {
 public:
  // The mesh's vertices through toScreen (as Project would give them, every time).
  void Project(const std::shared_ptr<const Mesh>& mesh, const Matrix4x4& toScreen, std::vector<Vector3>& out);
  static Vector3 Project(const Matrix4x4& toScreen, Vector3 p) { return Linear(toScreen, p) + Offset(toScreen); }

  // Starts this build's colours: those kept stay while the mesh, the object's transform less its
  // place, and the light (light counts its changes) are the ones they were lit with.
  void BeginShading(const std::shared_ptr<const Mesh>& mesh, const Matrix4x4& toWorld, uint64_t light, size_t slots);
  // Then each slot drawn, with its colour and unlit: whether its kept colours hold, or the slot is
  // as it was at the last build, so worth keeping (the caller sets every vertex the slot uses), or
  // it changed since (the caller lights what it draws, keeping nothing: a unit that turns a little
  // every frame would only pay for lighting its back faces too).
  enum class Shading { Kept, Keep, Changed };
  Shading Slot(size_t slot, Color base, bool unlit);
  void Set(size_t slot, int vertex, Color color, uint32_t argb) {
    const size_t at = slot * vertices_ + static_cast<size_t>(vertex);
    colours_[at] = color;
    argb_[at] = argb;
  }
  const Color& Colour(size_t slot, int vertex) const {
    return colours_[slot * vertices_ + static_cast<size_t>(vertex)];
  }
  // Packed as the canvas packs it.
  uint32_t Argb(size_t slot, int vertex) const { return argb_[slot * vertices_ + static_cast<size_t>(vertex)]; }

 private:
  static Vector3 Linear(const Matrix4x4& m, Vector3 p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z, m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z,
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z};
  }
  static Vector3 Offset(const Matrix4x4& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

  std::shared_ptr<const Mesh> projected_;
  Matrix4x4 linear_;               // translation column unused
  std::vector<Vector3> unplaced_;  // per vertex, through linear_

  std::shared_ptr<const Mesh> shaded_;
  Matrix4x4 turn_;  // translation column unused
  uint64_t light_ = 0;
  size_t vertices_ = 0;
  struct SlotKey {
    Color base;
    bool unlit = false;
    bool seen = false;  // base and unlit are the last build's
    bool kept = false;
  };
  std::vector<SlotKey> slots_;
  // Per slot and vertex; the packed ones apart, as the canvas's frames read only them.
  std::vector<Color> colours_;
  std::vector<uint32_t> argb_;
};

}  // namespace engine
