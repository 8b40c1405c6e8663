/*
 * Shows a saved amount and counts up to it in equal steps. The reward must already be in the save,
 * since the starting value is found by subtracting it.
 */
#include "CoinSystem/CurrencyTextController.h"

#include <algorithm>

#include "Core/LocalDB.h"
#include "Utils/NumberFormatter.h"
#include "engine/ui/text.h"

namespace Quorvane {

int CurrencyTextController::Saved() const {
  const Quorvane::GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  return data ? Amount(*data) : 0;
}

void CurrencyTextController::Show(int value) {
  NumberFormatter::FormatNumber(_stringBuilder, value);
  if (engine::Text* label = _text.Get()) label->setText(_stringBuilder);
}

void CurrencyTextController::SetText() { Show(Saved()); }

void CurrencyTextController::UpdateStartingAmount(int addAmount) {
  _attractionCounter = 0;
  _startingAmount = Saved() - addAmount;
  // Whole division drops the remainder: 100 over 8 particles gives steps of 12, or 96 in all.
  _increaseAmount = addAmount / std::max(1, _attractionCount);
}

void CurrencyTextController::SetTextToStartingAmount(int addAmount) {
  UpdateStartingAmount(addAmount);
  Show(_startingAmount);
}

void CurrencyTextController::ShowIncrease() {
  _startingAmount += _increaseAmount;
  Show(_startingAmount);
  ++_attractionCounter;
  // The last particle shows the saved total itself, which makes up for that remainder.
  if (_attractionCounter == std::max(1, _attractionCount)) Show(Saved());
}

}  // namespace Quorvane
