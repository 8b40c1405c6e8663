#include "Gameplay/GhostFaderSystem/GhostFader.h"

#include "engine/core/object.h"

namespace Quorvane {

namespace {

// The fader and its renderers are parts of one object: they live through every life a pool gives
// it, so one held since a former life is still there unless it was destroyed.
template <class T>
T* Existing(const engine::Handle<T>& part) {
  return part.LifeOf().OwnerAlive() ? part.Raw() : nullptr;
}

}  // namespace

void GhostFader::Awake() {
  if (initializeOnAwake) Initialize();
}

void GhostFader::OnEnable() {
  // Returned to its pool while ghosted and taken again: it comes back solid.
  if (GhostOfFormerLife()) RestoreOriginalMaterials();
}

void GhostFader::Initialize() {
  if (_isInitialized && _recordedLife.Valid()) return;
  // The looks are taken afresh in a new life (its side may have repainted it), from the solid form.
  if (GhostOfFormerLife()) RestoreOriginalMaterials();
  _rendererStates.clear();
  _isInitialized = true;
  _recordedLife = Life();
  for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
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
    engine::MeshRenderer* r = Existing(s.Renderer);
    if (!r) continue;
    r->SetSharedMaterials(s.GhostMaterials);
    if (disableShadowsInGhostMode) r->shadowCastingMode = engine::ShadowCasting::Off;
  }
  _isGhosted = true;
}

void GhostFader::RestoreOriginalMaterials() {
  if (!_isInitialized) return;
  for (RendererState& s : _rendererStates) {
    engine::MeshRenderer* r = Existing(s.Renderer);
    if (!r) continue;
    // Only the slots still wearing the ghost: a part repainted meanwhile keeps its new look.
    std::vector<engine::MaterialRef> looks = r->sharedMaterials();
    for (size_t i = 0; i < looks.size() && i < s.OriginalMaterials.size(); ++i)
      if (looks[i] == ghostMaterial) looks[i] = s.OriginalMaterials[i];
    r->SetSharedMaterials(std::move(looks));
    if (disableShadowsInGhostMode) r->shadowCastingMode = s.OriginalShadowCastingMode;
  }
  _isGhosted = false;
}

void GhostFader::Bind(engine::UiEvent<>& show, engine::UiEvent<>& hide) {
  // Through every life of a pooled object, not only the one it was bound in.
  engine::Handle<GhostFader> self(this);
  show.AddListener([self] {
    if (GhostFader* f = Existing(self)) f->ApplyGhostMaterials();
  });
  hide.AddListener([self] {
    if (GhostFader* f = Existing(self)) f->RestoreOriginalMaterials();
  });
}

GhostFader& GhostFader::AddTo(engine::Object& root, engine::UiEvent<>& show, engine::UiEvent<>& hide) {
  auto& fader = root.AddComponent<GhostFader>();
  fader.ghostMaterial = engine::MakeMaterial("Ghost", engine::Color(0.85f, 0.93f, 1, 0.45f));
  fader.Bind(show, hide);
  return fader;
}

}  // namespace Quorvane
