#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// Kept for the game's settings; nothing casts or receives shadows.
enum class ShadowCasting { Off, On, TwoSided, ShadowsOnly };

// Draws a mesh with one material per slot at its object's transform. Sub-mesh i takes slot i; sub-meshes
// past the last slot take the last one. Drawn while it is enabled, its object active and visible set.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveType type, MaterialRef material = nullptr);

  void SetMesh(PrimitiveType type);
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }

  // Materials by slot, as shared: changing one changes every renderer that holds it.
  const std::vector<MaterialRef>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialRef> materials);
  MaterialRef sharedMaterial() const { return sharedMaterial(0); }
  MaterialRef sharedMaterial(int slot) const;
  void SetSharedMaterial(MaterialRef material) { SetSharedMaterial(0, std::move(material)); }
  // Grows the slot list when slot is past its end.
  void SetSharedMaterial(int slot, MaterialRef material);
  // Puts a copy of the value in the slot, owned by this renderer alone.
  void SetMaterial(int slot, const Material& material);
  // This renderer's own material in the slot: the shared one is copied on first use (later changes
  // to it no longer show here). Null when the slot is empty.
  Material* material(int slot = 0);

  // Shows material in the slot until it is restored; swapping again keeps the first original, and a
  // slot set while swapped shows the new material at once but still restores the original.
  void SwapMaterial(int slot, MaterialRef material);
  // Every slot swapped at once (a see-through look, a highlight).
  void SwapAllMaterials(const MaterialRef& material);
  void RestoreMaterial(int slot);
  void RestoreMaterials();
  bool isSwapped(int slot) const;

  // World-space box around the mesh as placed now.
  Bounds bounds() const;
  // Drawn this frame if the world is drawn: live, visible, with a mesh.
  bool isDrawable() const;

  bool visible = true;
  // World units toward the camera added when sorting its triangles, so that something lying flat on
  // a surface (a blob shadow, a marker) draws over it.
  float depthBias = 0;
  ShadowCasting shadowCastingMode = ShadowCasting::On;
  bool receiveShadows = true;
  // Applied on top of the materials without touching them (the animator's dimming of the dead):
  // the colour drifts toward its grey by greyscale (0..1), then is multiplied by tint.
  Color tint = Color::White();
  float greyscale = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class WorldRenderer;
  std::shared_ptr<const Mesh> mesh_;
  std::vector<MaterialRef> materials_;
  // Per slot: whether it holds this renderer's own copy, and while swapped what goes back.
  struct Saved {
    MaterialRef material;
    bool owned;
  };
  std::vector<bool> owned_;
  std::vector<std::optional<Saved>> originals_;
  int registryIndex_ = -1;
  // The world renderer's: place in its registry, and whether the object stands still in its layer.
  uint32_t serial_ = 0;
  uint64_t drawnState_ = 0;
  int stillFrames_ = 0;
  bool inLayer_ = false;
};

}  // namespace engine
