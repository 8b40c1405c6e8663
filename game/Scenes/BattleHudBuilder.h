#pragma once

namespace engine {
class Object;
class RectTransform;
class Scene;
}  // namespace engine

namespace Quorvane {

class GameplaySettingsPopup;
class InputManager;
class QuitGameOverlay;
class ResignOverlay;

// The battle screen's buttons and what they open: the settings gear with its popup and the leave
// confirmation, the surrender flag with its confirmation, and in development builds the speed and
// forced-result buttons.
class BattleHudBuilder {
 public:
  struct Built {
    InputManager* input = nullptr;
    GameplaySettingsPopup* settings = nullptr;
    QuitGameOverlay* quit = nullptr;
    ResignOverlay* resign = nullptr;
    // Hidden by the match set-up during the guided first match.
    engine::Object* quitButton = nullptr;
    engine::Object* surrenderButton = nullptr;
  };

  // hud takes the buttons; the popup and overlays go on their own canvas above it.
  static Built Build(engine::Scene& scene, engine::RectTransform& hud);
};

}  // namespace Quorvane
