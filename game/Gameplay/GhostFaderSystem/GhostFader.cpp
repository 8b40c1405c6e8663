#include "Gameplay/GhostFaderSystem/GhostFader.h"

#include "engine/core/object.h"

namespace Quorvane {

void GhostFader::Awake() {
  if (initializeOnAwake) Initialize();
}

void GhostFader::Initialize() {
  if (_isInitialized) return;
  _isInitialized = true;
  for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
    RendererState state;
    state.Renderer = r;
    state.OriginalMaterials = r->sharedMaterials();
    state.GhostMaterials.assign(state.OriginalMaterials.size(), ghostMaterial);
    state.OriginalShadowCastingMode = r->shadowCastingMode;
    _rendererStates.push_back(std::move(state));
  }
}

void GhostFader::ApplyGhostMaterials() {
  Initialize();
  for (RendererState& s : _rendererStates) {
    engine::MeshRenderer* r = s.Renderer.Get();
    if (!r) continue;
    r->SetSharedMaterials(s.GhostMaterials);
    if (disableShadowsInGhostMode) r->shadowCastingMode = engine::ShadowCasting::Off;
  }
}

void GhostFader::RestoreOriginalMaterials() {
  if (!_isInitialized) return;
  for (RendererState& s : _rendererStates) {
    engine::MeshRenderer* r = s.Renderer.Get();
    if (!r) continue;
    r->SetSharedMaterials(s.OriginalMaterials);
    if (disableShadowsInGhostMode) r->shadowCastingMode = s.OriginalShadowCastingMode;
  }
}

}  // namespace Quorvane
