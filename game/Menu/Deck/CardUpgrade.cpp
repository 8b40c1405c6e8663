/*
 * Runs every check that can refuse the purchase before any coin is spent, then applies the level
 * in memory, saves it and refreshes the deck. A false result means that nothing was changed here.
 */
#include "Menu/Deck/CardUpgrade.h"

#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Menu/Deck/UnitCardProps.h"
#include "engine/core/log.h"

namespace Quorvane {

bool CardUpgrade::TryBuy(IMapUnit& unit, CurrencyManager* currency, LocalDB* db,
                         const std::shared_ptr<engine::AudioClip>& clip) {
  GameData* data = db ? db->GameData() : nullptr;
  SerializableGameUnits* record = nullptr;
  if (data)
    for (auto& r : data->Units)
      if (r.Id == unit.Id()) {
        record = &r;
        break;
      }
  if (!record) {
    engine::Log::Warning("[CardUpgrade] {0} has no record in the save; nothing is bought", unit.Id());
    return false;
  }
  const int price = UnitCardProps::NextPrice(unit, unit.CurrentLevel());
  if (price < 0 || unit.CurrentLevel() >= unit.MaxLevel()) return false;
  // Stays the last condition, because success here has already taken the coins. The null test
  // comes first, so a missing currency manager refuses the purchase.
  if (!currency || !currency->TryBuyWithCoins(price)) return false;
  if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(clip, 1);
  unit.SetCurrentLevel(unit.CurrentLevel() + 1);
  // The record is raised by one, not copied from the unit, and must change before the save below.
  ++record->Level;
  db->SaveGameData();
  if (PlayerDeckManager::Instance) PlayerDeckManager::Instance->RefreshLevels();
  return true;
}

}  // namespace Quorvane
