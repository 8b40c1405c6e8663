#pragma once
#include "Core/ProcessService.h"
#include "engine/core/component.h"

namespace Quorvane {

class LocalDB;
struct GameData;

// Cached coins and gems for quick affordability checks, and purchases. The save stays the truth.
class CurrencyManager : public engine::Component, public ProcessService<CurrencyManager> {
 public:
  Quorvane::LocalDB* LocalDB = nullptr;
  int Coins = 0;
  int Gems = 0;

  void Init() { UpdateCoinsAndGems(); }
  void UpdateCoinsAndGems();
  // Succeeds when the balance covers the price; changes cache and record together and does not save.
  // A negative price is refused.
  bool TryBuyWithCoins(int price);
  bool TryBuyWithGems(int price);
  // Adds to a saved count (coins, gems, trophies), stopping at the int limit and never below 0, so a
  // full purse stays full instead of wrapping negative. A loss is a negative amount.
  static void AddTo(int& balance, long long amount);
  // Gives coins back (an entry fee for a match that could not start): record and cache, then saved.
  void RefundCoins(int amount);

  void Awake() override { ClaimInstance(*this); }
  void OnDestroy() override { ReleaseInstance(*this); }

 private:
  template <class Counter>
  bool TryBuy(int price, int& cached, int GameData::*saved, const char* currency);
};

}  // namespace Quorvane
