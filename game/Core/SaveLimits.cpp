/*
 * Repairs a loaded save in place against the limits held in the object. Repeated unit records go
 * first, then levels pass through SavedLevel::Clamp, negative currency is raised to 0 and surplus
 * cards leave the deck. Removing duplicates has to come before the deck count, or a repeated card
 * would take two slots. Each repair sets the flag that Apply returns.
 */
#include "Core/SaveLimits.h"

#include <algorithm>
#include <unordered_set>

#include "Core/Utils/SavedLevel.h"
#include "engine/core/log.h"

namespace Quorvane {

bool SaveLimits::Apply(GameData& data) const {
  bool changed = false;

  // A repeated id would put its card in the deck twice (and makes every lookup slower); the first
  // record is kept.
  std::unordered_set<std::string> seen;
  size_t before = data.Units.size();
  // insert gives second == false for an id already in the set, so ids A, B, A lose the third
  // record.
  std::erase_if(data.Units, [&](const SerializableGameUnits& u) { return !seen.insert(u.Id).second; });
  if (data.Units.size() != before) {
    engine::Log::Warning("[LocalDB] The save listed {0} unit records twice or more; the first of each is kept",
                         before - data.Units.size());
    changed = true;
  }

  auto clamp = [&](int& level, int top, std::string_view what) {
    const int before = level;
    if (SavedLevel::Clamp(level, top, what) != before) changed = true;
  };
  for (SerializableGameUnits& u : data.Units)
    if (auto it = UnitMaxLevels.find(u.Id); it != UnitMaxLevels.end()) clamp(u.Level, it->second, u.Id);
  if (CoinGenMaxLevel >= 0) clamp(data.CurrentBaseCoinGenProgress, CoinGenMaxLevel, "the headquarters resource generation");
  if (HealthMaxLevel >= 0) clamp(data.CurrentBaseHealthProgress, HealthMaxLevel, "the headquarters health");
  if (AttackMaxLevel >= 0) clamp(data.CurrentBaseAttackProgress, AttackMaxLevel, "the headquarters attack");

  int negative = 0;
  for (int* amount : {&data.Coins, &data.Gems})
    if (*amount < 0) {
      *amount = 0;
      ++negative;
    }
  if (negative > 0) {
    engine::Log::Warning("[LocalDB] The save held negative coins or gems; they were raised to 0");
    changed = true;
  }

  int inUse = 0;
  int dropped = 0;
  for (SerializableGameUnits& u : data.Units) {
    if (!u.IsInUse) continue;
    // Cards are counted in record order, so the earliest ones stay: with 8 slots and 10 cards in
    // use, the ninth and tenth are taken out.
    if (++inUse <= DeckSlots) continue;
    u.IsInUse = false;
    u.Unlocked = true;
    ++dropped;
  }
  if (dropped > 0) {
    engine::Log::Warning("[LocalDB] The save had {0} more cards in the deck than its {1} slots; they go back to the collection",
                         dropped, DeckSlots);
    changed = true;
  }
  return changed;
}

}  // namespace Quorvane
