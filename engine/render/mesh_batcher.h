#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/mesh_view_cache.h"
#include "engine/render/world_layer.h"

namespace engine {

class MeshRenderer;

// One renderer's triangles as a view sees them, appended to a batch: projected, left out when off
// the view, facing away or drawing no pixel, lit per vertex (ambient plus one directional light,
// Lambert) and keyed far to near by the depth of their centres. One per thread, as it keeps its scratch.
class MeshBatcher {
 public:
  struct View {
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

  // Appends r's triangles, placed by toWorld; serial is the high half of their rank. kept holds what
  // r's last build made, and is brought up to date.
  void Add(const MeshRenderer& r, uint32_t serial, const View& view, const Matrix4x4& toWorld, MeshViewCache& kept,
           WorldBatch& batch);
  // Renderers added that were drawn and that lay wholly off the view, until cleared.
  int drawn = 0, culled = 0;

  // A slot's colour after the renderer's grey and tint.
  static Color Finish(Color base, const MeshRenderer& r);
  // The material in a slot (the last one past the end); a default grey for none.
  static const Material& SlotMaterial(const std::vector<MaterialRef>& mats, size_t slot);

 private:
  std::vector<Vector3> screen_;  // per mesh vertex
  std::vector<int> remap_;       // mesh vertex to output vertex
};

}  // namespace engine
