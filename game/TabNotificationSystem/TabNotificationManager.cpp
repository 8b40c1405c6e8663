/*
 * Keeps two flags in the loaded save and mirrors each on a badge object. Start paints both badges
 * from the save; the later calls change one flag and its badge together. Each change is saved at
 * once, even when the flag already had that value.
 */
#include "TabNotificationSystem/TabNotificationManager.h"

#include "Core/LocalDB.h"
#include "engine/core/object.h"

namespace Quorvane {

namespace {

// A handle that yields no object is skipped, so a badge may be left unassigned.
void Show(const engine::Handle<engine::Object>& badge, bool on) {
  if (engine::Object* o = badge.Get()) o->SetActive(on);
}

// Writes the flag through to the file; without a loaded save only the badge changes.
void Store(bool GameData::*flag, bool on) {
  LocalDB* db = LocalDB::Instance;
  if (!db || !db->GameData()) return;
  db->GameData()->*flag = on;
  db->SaveGameData();
}

const GameData* Data() { return LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr; }

}  // namespace

void TabNotificationManager::Start() {
  const GameData* data = Data();
  // Without a loaded save both badges start hidden.
  Show(_basePanelNotif, data && data->ShouldShowNotifInBase);
  Show(_deckPanelNotif, data && data->ShouldShowNotifInDeck);
}

void TabNotificationManager::EnableNotifForDeck() {
  Store(&GameData::ShouldShowNotifInDeck, true);
  Show(_deckPanelNotif, true);
}

void TabNotificationManager::EnableNotifForBase() {
  Store(&GameData::ShouldShowNotifInBase, true);
  Show(_basePanelNotif, true);
}

void TabNotificationManager::HideDeckPanelNotifIfOn() {
  Show(_deckPanelNotif, false);
  Store(&GameData::ShouldShowNotifInDeck, false);
}

void TabNotificationManager::HideBasePanelNotifIfOn() {
  Show(_basePanelNotif, false);
  Store(&GameData::ShouldShowNotifInBase, false);
}

}  // namespace Quorvane
