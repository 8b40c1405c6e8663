#pragma once
#include <memory>

namespace engine {
class AudioClip;
}

namespace Quorvane {

class CurrencyManager;
class IMapUnit;
class LocalDB;

// One level bought for a unit kind, from a deck card or from the card popup. Coins are paid only
// for a level that is given: the unit has a save record, a next price and is below its MaxLevel.
// A paid level is raised on the unit and its record, saved, and handed to the battle deck.
class CardUpgrade {
 public:
  static bool TryBuy(IMapUnit& unit, CurrencyManager* currency, LocalDB* db,
                     const std::shared_ptr<engine::AudioClip>& clip);
};

}  // namespace Quorvane
