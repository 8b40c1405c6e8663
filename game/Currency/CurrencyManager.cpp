#include "Currency/CurrencyManager.h"

#include "CoinSystem/CoinTextController.h"
#include "CoinSystem/GemTextController.h"
#include "Core/LocalDB.h"
#include "engine/core/log.h"

namespace Quorvane {

namespace {
Quorvane::GameData* Record(Quorvane::LocalDB* db) {
  if (!db) db = Quorvane::LocalDB::Instance;
  return db ? db->GameData() : nullptr;
}
}  // namespace

void CurrencyManager::UpdateCoinsAndGems() {
  if (auto* data = Record(LocalDB)) {
    Coins = data->Coins;
    Gems = data->Gems;
  }
}

bool CurrencyManager::TryBuyWithCoins(int price) {
  auto* data = Record(LocalDB);
  if (price < 0) {
    engine::Log::Warning("[CurrencyManager] Refused a negative coin price: {0}", price);
    return false;
  }
  if (!data || Coins < price) return false;
  Coins -= price;
  data->Coins = Coins;
  if (auto* counter = world().FindObjectOfType<CoinTextController>()) counter->SetText();
  return true;
}

bool CurrencyManager::TryBuyWithGems(int price) {
  auto* data = Record(LocalDB);
  if (price < 0) {
    engine::Log::Warning("[CurrencyManager] Refused a negative gem price: {0}", price);
    return false;
  }
  if (!data || Gems < price) return false;
  Gems -= price;
  data->Gems = Gems;
  if (auto* counter = world().FindObjectOfType<GemTextController>()) counter->SetText();
  return true;
}

}  // namespace Quorvane
