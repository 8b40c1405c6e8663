/*
 * Keeps three per-slot lists in step: the material shown, whether it is this renderer's own copy,
 * and what a swap set aside. The setters size all three together, so a slot valid in one is valid
 * in the others. Writing through material() first replaces a shared entry with a private copy,
 * while swaps save and return both pointer and ownership. Enabling and disabling add the renderer
 * to and remove it from the world's WorldRenderer.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/world_renderer.h"

namespace engine {

MeshRenderer::MeshRenderer(PrimitiveType type, MaterialRef material) {
  SetMesh(type);
  if (material) SetSharedMaterial(0, std::move(material));
}

void MeshRenderer::SetMesh(PrimitiveType type) { mesh_ = PrimitiveMesh(type); }
void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

// Also forgets any swap in progress, so a later restore leaves the new list as it is.
void MeshRenderer::SetSharedMaterials(std::vector<MaterialRef> materials) {
  materials_ = std::move(materials);
  originals_.assign(materials_.size(), std::nullopt);
  owned_.assign(materials_.size(), false);
}

MaterialRef MeshRenderer::sharedMaterial(int slot) const {
  return slot >= 0 && slot < static_cast<int>(materials_.size()) ? materials_[slot] : nullptr;
}

void MeshRenderer::SetSharedMaterial(int slot, MaterialRef material) {
  if (slot < 0) return;
  // Setting slot 2 on an empty list leaves slots 0 and 1 null.
  if (slot >= static_cast<int>(materials_.size())) {
    materials_.resize(slot + 1);
    originals_.resize(slot + 1);
    owned_.resize(slot + 1, false);
  }
  materials_[slot] = std::move(material);
  owned_[slot] = false;
}

void MeshRenderer::SetMaterial(int slot, const Material& material) {
  SetSharedMaterial(slot, std::make_shared<Material>(material));
  // Must follow the call above, which clears the flag; a negative slot was ignored there and has
  // no entry to mark.
  if (slot >= 0) owned_[slot] = true;
}

Material* MeshRenderer::material(int slot) {
  MaterialRef m = sharedMaterial(slot);
  if (!m) return nullptr;
  if (!owned_[slot]) SetMaterial(slot, *m);
  // Read again from the slot, since m still points at the shared material after a copy.
  return materials_[slot].get();
}

void MeshRenderer::SwapMaterial(int slot, MaterialRef material) {
  if (slot < 0) return;
  if (slot >= static_cast<int>(materials_.size())) SetSharedMaterial(slot, nullptr);
  // Swapping A to B and then to C saves only A, so one restore brings A back.
  if (!originals_[slot]) originals_[slot] = Saved{materials_[slot], owned_[slot]};
  materials_[slot] = std::move(material);
  owned_[slot] = false;
}

void MeshRenderer::SwapAllMaterials(const MaterialRef& material) {
  for (int i = 0; i < static_cast<int>(materials_.size()); ++i) SwapMaterial(i, material);
}

void MeshRenderer::RestoreMaterial(int slot) {
  if (!isSwapped(slot)) return;
  materials_[slot] = std::move(originals_[slot]->material);
  // Ownership returns with the material, so an earlier private copy is not copied again by
  // material().
  owned_[slot] = originals_[slot]->owned;
  originals_[slot].reset();
}

void MeshRenderer::RestoreMaterials() {
  for (int i = 0; i < static_cast<int>(materials_.size()); ++i) RestoreMaterial(i);
}

bool MeshRenderer::isSwapped(int slot) const {
  return slot >= 0 && slot < static_cast<int>(originals_.size()) && originals_[slot].has_value();
}

Bounds MeshRenderer::bounds() const {
  if (!mesh_) return Bounds(transform().position(), Vector3::Zero());
  return mesh_->bounds.Transformed(transform().localToWorldMatrix());
}

bool MeshRenderer::isDrawable() const { return visible && mesh_ && isActiveAndEnabled(); }

void MeshRenderer::OnEnable() { world().Service<WorldRenderer>().Add(*this); }
void MeshRenderer::OnDisable() { world().Service<WorldRenderer>().Remove(*this); }

}  // namespace engine
