/*
 * Splits a vertex transform into a linear part, kept between builds, and an offset added on each
 * call, and decides per slot whether lit colours can be reused. BeginShading must run before Slot,
 * since it sizes the slots and drops them when a key changes. The projection and shading halves
 * keep separate keys, so one can be rebuilt without the other.
 */
#include "engine/render/mesh_view_cache.h"

#include <cstring>

namespace engine {

namespace {

// Every entry but the translation column's, bit for bit (so -0 and 0 differ, and NaN is never kept).
bool SameLessPlace(const Matrix4x4& a, const Matrix4x4& b) {
  // Skips just m[0][3], m[1][3] and m[2][3], the entries Offset reads; the bottom row is compared
  // whole.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if ((i == 3 || j != 3) && std::memcmp(&a.m[i][j], &b.m[i][j], sizeof(float)) != 0) return false;
  return true;
}

bool SameBits(Color a, Color b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void MeshViewCache::Project(const std::shared_ptr<const Mesh>& mesh, const Matrix4x4& toScreen,
                            std::vector<Vector3>& out) {
  const size_t n = mesh->positions.size();
  if (mesh != projected_ || !SameLessPlace(toScreen, linear_)) {
    // Holding the mesh also stops a new one from reusing its address and matching by pointer.
    if (projected_ != mesh) projected_ = mesh;  // a shared count is touched only when it must be
    linear_ = toScreen;
    unplaced_.resize(n);
    for (size_t i = 0; i < n; ++i) unplaced_[i] = Linear(toScreen, mesh->positions[i]);
  }
  const Vector3 offset = Offset(toScreen);
  out.resize(n);
  for (size_t i = 0; i < n; ++i) out[i] = unplaced_[i] + offset;
}

void MeshViewCache::BeginShading(const std::shared_ptr<const Mesh>& mesh, const Matrix4x4& toWorld, uint64_t light,
                                 size_t slots) {
  const size_t n = mesh->positions.size();
  if (mesh != shaded_ || light != light_ || !SameLessPlace(toWorld, turn_) || slots_.size() != slots) {
    if (shaded_ != mesh) shaded_ = mesh;
    turn_ = toWorld;
    light_ = light;
    vertices_ = n;
    // Clears seen, so each slot next answers Changed and leftover colours are not reused.
    slots_.assign(slots, {});
    colours_.resize(slots * n);
    argb_.resize(slots * n);
  }
}

MeshViewCache::Shading MeshViewCache::Slot(size_t slot, Color base, bool unlit) {
  auto& s = slots_[slot];
  // An unchanged slot answers Changed, Keep, then Kept over three builds.
  if (s.seen && SameBits(s.base, base) && s.unlit == unlit) {
    if (s.kept) return Shading::Kept;
    s.kept = true;
    return Shading::Keep;
  }
  s = {base, unlit, true, false};
  return Shading::Changed;
}

}  // namespace engine
