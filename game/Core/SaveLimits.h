#pragma once
#include <map>
#include <string>

#include "Core/GameData.h"

namespace Quorvane {

// What a loaded save may hold, from the designer data: each unit kind's top level, the top level of
// each headquarters track and the deck's slots. Apply brings a save written by another build, or
// edited by hand, inside them, with a warning for each repair (one for all duplicates), so that nothing downstream reads
// a table past its end or adds to a number that is already at the limit.
class SaveLimits {
 public:
  std::map<std::string, int> UnitMaxLevels;
  // -1 where the headquarters data did not load: the track is then left alone.
  int CoinGenMaxLevel = -1;
  int HealthMaxLevel = -1;
  int AttackMaxLevel = -1;
  int DeckSlots = 8;

  // True when anything was changed.
  bool Apply(GameData& data) const;
};

}  // namespace Quorvane
