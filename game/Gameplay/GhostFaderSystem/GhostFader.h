#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Object;
}

namespace Quorvane {

// Swaps every renderer of an object to one see-through material and back; bound to events of the
// scenes. The object may be pooled: its renderers are recorded once per life of the object, hidden
// ones included (a pooled unit is ghosted while it still waits inactive), and a ghost left on by a
// former life is taken off before the object shows again.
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

  // Records the renderers of the object and all its descendants; again only in a new life.
  void Initialize();
  void ApplyGhostMaterials();
  void RestoreOriginalMaterials();
  // Ghosted when `show` is raised, restored when `hide` is.
  void Bind(engine::UiEvent<>& show, engine::UiEvent<>& hide);
  // A fader with the game's ghost look on `root`, bound to the two events.
  static GhostFader& AddTo(engine::Object& root, engine::UiEvent<>& show, engine::UiEvent<>& hide);

  bool IsInitialized() const { return _isInitialized; }
  bool IsGhosted() const { return _isGhosted; }
  const std::vector<RendererState>& States() const { return _rendererStates; }

  void Awake() override;
  void OnEnable() override;

 private:
  bool GhostOfFormerLife() const { return _isGhosted && !_recordedLife.Valid(); }

  std::vector<RendererState> _rendererStates;
  bool _isInitialized = false;
  bool _isGhosted = false;
  engine::LifeRef _recordedLife;
};

}  // namespace Quorvane
