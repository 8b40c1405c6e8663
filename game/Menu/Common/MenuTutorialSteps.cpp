#include "Menu/Common/MenuTutorialSteps.h"

#include "Core/LocalDB.h"
#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace Quorvane {

namespace {

template <class Panel>
void End(engine::World& world, bool GameData::*done) {
  GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  if (!data || data->*done) return;
  data->*done = true;
  LocalDB::Instance->SaveGameData();
  if (Panel* panel = world.FindObjectOfType<Panel>(true))
    if (engine::Object* mask = panel->TutorialMask.Get()) mask->SetActive(false);
  // No mask outlives its step.
  if (TabNavigatorPanel* tabs = world.FindObjectOfType<TabNavigatorPanel>(true)) tabs->HideMasks();
}

}  // namespace

void MenuTutorialSteps::EndDeckUpgradeStep(engine::World& world) {
  End<DeckMenu>(world, &GameData::IsDeckCardUpgradeTutorialCompleted);
}

void MenuTutorialSteps::EndBaseUpgradeStep(engine::World& world) {
  End<BaseMenu>(world, &GameData::IsBaseUpgradeTutorialCompleted);
}

}  // namespace Quorvane
