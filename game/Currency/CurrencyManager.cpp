/*
 * Keeps cached coin and gem counts beside the saved record and handles purchases and refunds. Both
 * purchase methods go through TryBuy, which checks the cache, then writes cache and record and
 * refreshes the matching on-screen counter. UpdateCoinsAndGems has to fill the cache first, or
 * purchases are judged against stale counts.
 */
#include "Currency/CurrencyManager.h"

#include <algorithm>
#include <limits>

#include "CoinSystem/CoinTextController.h"
#include "CoinSystem/GemTextController.h"
#include "Core/LocalDB.h"
#include "engine/core/log.h"

namespace Quorvane {

namespace {
// The assigned database comes first, the process-wide instance second; null when neither exists.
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

template <class Counter>
bool CurrencyManager::TryBuy(int price, int& cached, int Quorvane::GameData::*saved, const char* currency) {
  auto* data = Record(LocalDB);
  if (price < 0) {
    engine::Log::Warning("[CurrencyManager] Refused a negative {0} price: {1}", currency, price);
    return false;
  }
  // A price equal to the balance is accepted. With 100 cached, a price of 30 leaves 70 in both
  // cache and record.
  if (!data || cached < price) return false;
  cached -= price;
  data->*saved = cached;
  if (auto* counter = world().FindObjectOfType<Counter>()) counter->SetText();
  return true;
}

bool CurrencyManager::TryBuyWithCoins(int price) {
  return TryBuy<CoinTextController>(price, Coins, &Quorvane::GameData::Coins, "coin");
}

bool CurrencyManager::TryBuyWithGems(int price) {
  return TryBuy<GemTextController>(price, Gems, &Quorvane::GameData::Gems, "gem");
}

void CurrencyManager::RefundCoins(int amount) {
  Quorvane::GameData* data = LocalDB ? LocalDB->GameData() : nullptr;
  if (!data || amount <= 0) return;
  AddTo(data->Coins, amount);
  LocalDB->SaveGameData();
}

void CurrencyManager::AddTo(int& balance, long long amount) {
  // Added as long long because an int sum could overflow: 2147483000 plus 1000 is held at
  // 2147483647.
  const long long sum = static_cast<long long>(balance) + amount;
  balance = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

}  // namespace Quorvane
