/*
 * Turns the shared currency counter into the coin counter: Amount picks Coins from the save, and
 * the public calls pass straight to the base class.
 */
#pragma once
#include "CoinSystem/CurrencyTextController.h"
#include "Core/GameData.h"

namespace Quorvane {

// The menu's coin counter.
class CoinTextController : public CurrencyTextController {
 public:
  void UpdateStartingGoldAmount(int addAmount) { UpdateStartingAmount(addAmount); }
  void SetTextToStartingGoldAmount(int addAmount) { SetTextToStartingAmount(addAmount); }
  void ShowCoinIncrease() { ShowIncrease(); }

 protected:
  int Amount(const GameData& data) const override { return data.Coins; }
};

}  // namespace Quorvane
