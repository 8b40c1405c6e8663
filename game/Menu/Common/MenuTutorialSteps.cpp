/*
 * Closes a guided upgrade step by one of two routes. Each public method first leaves if there is
 * no save data or its step is already done, so callers may call it after every press. With a
 * TutorialButtonController in the world the work goes to it; otherwise EndWithoutLocks sets the
 * flag, saves and hides the masks itself.
 */
#include "Menu/Common/MenuTutorialSteps.h"

#include "Core/LocalDB.h"
#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/TabNavigatorPanel.h"
#include "TutorialSystem/TutorialButtonController.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace Quorvane {

namespace {

// Null until LocalDB has an instance, and both public methods treat that as nothing to end.
GameData* Data() { return LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr; }

// A menu without the tutorial's button locks still records the step and takes its mask off.
template <class Panel>
void EndWithoutLocks(engine::World& world, bool GameData::*done) {
  // Needs no null test, since both callers have already checked the same data. The member pointer
  // picks which step's flag is set.
  GameData* data = Data();
  data->*done = true;
  LocalDB::Instance->SaveGameData();
  if (Panel* panel = world.FindObjectOfType<Panel>(true))
    if (engine::Object* mask = panel->TutorialMask.Get()) mask->SetActive(false);
  // No mask outlives its step.
  if (TabNavigatorPanel* tabs = world.FindObjectOfType<TabNavigatorPanel>(true)) tabs->HideMasks();
}

}  // namespace

void MenuTutorialSteps::EndDeckUpgradeStep(engine::World& world) {
  GameData* data = Data();
  if (!data || data->IsDeckCardUpgradeTutorialCompleted) return;
  auto* locks = world.FindObjectOfType<TutorialButtonController>(true);
  if (!locks) return EndWithoutLocks<DeckMenu>(world, &GameData::IsDeckCardUpgradeTutorialCompleted);
  // The locks leave the step before the cards refresh, because a card's button state depends on
  // the tutorial flags.
  locks->DisableHandIconInDeckUpgrade();
  locks->ExitDeckTutorialState();
  // The upgrade buttons go back to answering to the coins alone.
  for (DeckCard* card : world.FindObjectsOfType<DeckCard>(true)) card->UpdateUI();
}

void MenuTutorialSteps::EndBaseUpgradeStep(engine::World& world) {
  GameData* data = Data();
  if (!data || data->IsBaseUpgradeTutorialCompleted) return;
  auto* locks = world.FindObjectOfType<TutorialButtonController>(true);
  if (!locks) return EndWithoutLocks<BaseMenu>(world, &GameData::IsBaseUpgradeTutorialCompleted);
  locks->DisableHandIconInBaseUpgrade();
  locks->ExitBaseTutorialState();
  if (auto* base = world.FindObjectOfType<BaseMenu>(true))
    if (engine::Object* mask = base->TutorialMask.Get()) mask->SetActive(false);
}

}  // namespace Quorvane
