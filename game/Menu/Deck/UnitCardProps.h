#pragma once
#include <vector>

namespace Quorvane {

class IMapUnit;
struct BattleUnitProps;
struct StructureUnitProps;

// The data asset behind a card's unit, by the unit's kind. Other kinds have neither.
class UnitCardProps {
 public:
  static const BattleUnitProps* Battle(const IMapUnit& unit);
  static const StructureUnitProps* Structure(const IMapUnit& unit);
  // The coin price table: raising level L costs entry L + 1; null for a kind without one and for an
  // empty table, either of which means the unit cannot be upgraded.
  static const std::vector<int>* CostTable(const IMapUnit& unit);
  // Price of the level after level, or -1 when there is none (or no table).
  static int NextPrice(const IMapUnit& unit, int level);
};

}  // namespace Quorvane
