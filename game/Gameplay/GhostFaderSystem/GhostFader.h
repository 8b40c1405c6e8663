#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

// Swaps every renderer of an object to one see-through material and back; bound to events of the
// scenes. Renderers are remembered by handle, so one destroyed meanwhile is skipped.
class GhostFader : public engine::Component {
 public:
  struct RendererState {
    engine::Handle<engine::MeshRenderer> Renderer;
    std::vector<engine::MaterialRef> OriginalMaterials;
    std::vector<engine::MaterialRef> GhostMaterials;
    engine::ShadowCasting OriginalShadowCastingMode = engine::ShadowCasting::On;
  };

  bool initializeOnAwake = false;
  engine::MaterialRef ghostMaterial;
  bool disableShadowsInGhostMode = true;

  // Records the renderers of the object and its active descendants, once.
  void Initialize();
  void ApplyGhostMaterials();
  void RestoreOriginalMaterials();

  bool IsInitialized() const { return _isInitialized; }
  const std::vector<RendererState>& States() const { return _rendererStates; }

  void Awake() override;

 private:
  std::vector<RendererState> _rendererStates;
  bool _isInitialized = false;
};

}  // namespace Quorvane
