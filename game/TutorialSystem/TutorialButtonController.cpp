/*
 * Guides two upgrade steps by disabling all collected buttons and then enabling a short list, with
 * hand icons and masks to match. Leaving the deck step leads straight into the base step, and
 * leaving that one enables every button. Hiding a step's hand icon does not touch the locks; it
 * removes the hints and records the step in the save. Earlier button states are not remembered, so
 * a general unlock also enables buttons that were off before the tutorial.
 */
#include "TutorialSystem/TutorialButtonController.h"

#include "Core/LocalDB.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {

void SetShown(engine::RectTransform* rect, bool on) {
  if (rect) rect->gameObject().SetActive(on);
}

void SetShown(engine::Object* object, bool on) {
  if (object) object->SetActive(on);
}

void SwitchButtons(const std::vector<engine::Handle<engine::Button>>& buttons, bool on) {
  for (const auto& b : buttons)
    if (engine::Button* button = b.Get()) button->setEnabled(on);
}

// Marks a guided step done and saves it.
void Complete(bool GameData::*flag) {
  // Without a loaded save nothing is recorded, though the callers still change the hints.
  GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  if (!data) return;
  data->*flag = true;
  LocalDB::Instance->SaveGameData();
}

}  // namespace

std::vector<engine::Button*> TutorialButtonController::AllButtons() const {
  std::vector<engine::Button*> out;
  const engine::Scene& own = gameObject().scene();
  auto collect = [&out](const engine::Scene& scene) {
    for (auto& o : scene.objects())
      if (!o->isDestroying())
        for (engine::Button* b : o->GetComponents<engine::Button>()) out.push_back(b);
  };
  // The own scene is collected directly because it may not be listed as loaded while it is being
  // made. The loop skips it so that its buttons do not appear twice.
  collect(own);
  for (engine::Scene* scene : world().loadedScenes())
    if (scene != &own) collect(*scene);
  return out;
}

void TutorialButtonController::SwitchAllButtons(bool on) {
  for (engine::Button* button : AllButtons()) button->setEnabled(on);
}

void TutorialButtonController::EnterDeckTutorialState() {
  // The general lock comes first; in the reverse order it would also disable the buttons this step
  // allows.
  SwitchAllButtons(false);
  SwitchButtons(DeckTutorialButtons, true);
  SetShown(HandIconInDeckUpgrade.Get(), true);
}

void TutorialButtonController::DisableHandIconInDeckUpgrade() {
  SetShown(HandIconInDeckUpgrade.Get(), false);
  Complete(&GameData::IsDeckCardUpgradeTutorialCompleted);
  if (auto* deck = world().FindObjectOfType<DeckMenu>(true)) SetShown(deck->TutorialMask.Get(), false);
  // The tab's mask goes with its step, whether or not the tab was opened.
  if (auto* tabs = world().FindObjectOfType<TabNavigatorPanel>(true)) {
    SetShown(tabs->DeckHandIcon(), false);
    SetShown(tabs->DeckMask.Get(), false);
  }
}

void TutorialButtonController::ExitDeckTutorialState() {
  SwitchAllButtons(true);
  EnterBaseTutorialState();
}

void TutorialButtonController::EnterBaseTutorialState() {
  if (auto* tabs = world().FindObjectOfType<TabNavigatorPanel>(true)) {
    SetShown(tabs->BaseHandIcon(), true);
    SetShown(tabs->BaseMask.Get(), true);
  }
  // Runs after the unlock in ExitDeckTutorialState, so only the base step's buttons remain
  // enabled.
  SwitchAllButtons(false);
  SwitchButtons(BaseTutorialButtons, true);
  SetShown(HandIconInBaseUpgrade.Get(), true);
}

void TutorialButtonController::DisableHandIconInBaseUpgrade() {
  SetShown(HandIconInBaseUpgrade.Get(), false);
  Complete(&GameData::IsBaseUpgradeTutorialCompleted);
  if (auto* tabs = world().FindObjectOfType<TabNavigatorPanel>(true)) {
    SetShown(tabs->BaseHandIcon(), false);
    SetShown(tabs->BaseMask.Get(), false);
  }
}

}  // namespace Quorvane
