#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// The menus' button locks and hand icons of the two guided upgrades: every button of the loaded
// scenes is switched off except the few the step allows. Switching a button off disables its
// component, so it ignores presses whatever its interactable state.
class TutorialButtonController : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Button>> DeckTutorialButtons;
  std::vector<engine::Handle<engine::Button>> BaseTutorialButtons;
  engine::Handle<engine::RectTransform> HandIconInDeckUpgrade;
  engine::Handle<engine::RectTransform> HandIconInBaseUpgrade;

  void DisableAllButtonsForDeckTutorial() { SwitchAllButtons(false); }
  void EnterDeckTutorialState();
  void DisableHandIconInDeckUpgrade();
  void ExitDeckTutorialState();
  void EnterBaseTutorialState();
  void DisableHandIconInBaseUpgrade();
  void ExitBaseTutorialState() { SwitchAllButtons(true); }

 private:
  void SwitchAllButtons(bool on);
  // Every button of the loaded scenes, inactive ones included, and of this one while it is made.
  std::vector<engine::Button*> AllButtons() const;
};

}  // namespace Quorvane
