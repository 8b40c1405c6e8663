/*
 * Binds the shared counter logic of CurrencyTextController to the gem balance: the public calls
 * forward to the base class, and the Amount override supplies data.Gems.
 */
#pragma once
#include "CoinSystem/CurrencyTextController.h"
#include "Core/GameData.h"

namespace Quorvane {

// The menu's gem counter.
class GemTextController : public CurrencyTextController {
 public:
  void UpdateStartingGemAmount(int addAmount) { UpdateStartingAmount(addAmount); }
  void SetTextToStartingGemAmount(int addAmount) { SetTextToStartingAmount(addAmount); }
  void ShowGemIncrease() { ShowIncrease(); }

 protected:
  int Amount(const GameData& data) const override { return data.Gems; }
};

}  // namespace Quorvane
