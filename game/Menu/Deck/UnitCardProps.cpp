#include "Menu/Deck/UnitCardProps.h"

#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/StructureUnit.h"

namespace Quorvane {

const BattleUnitProps* UnitCardProps::Battle(const IMapUnit& unit) {
  auto* battle = dynamic_cast<const BattleUnit*>(&unit);
  return battle ? &battle->BattleUnitProps() : nullptr;
}

const StructureUnitProps* UnitCardProps::Structure(const IMapUnit& unit) {
  auto* structure = dynamic_cast<const StructureUnit*>(&unit);
  return structure ? &structure->StructureUnitProps() : nullptr;
}

const std::vector<int>* UnitCardProps::CostTable(const IMapUnit& unit) {
  const std::vector<int>* table = nullptr;
  if (const auto* s = Structure(unit))
    table = &s->UpgradeCosts;
  else if (const auto* b = Battle(unit))
    table = &b->UpgradeCosts;
  // An empty table is no table: the unit cannot be upgraded.
  return table && !table->empty() ? table : nullptr;
}

int UnitCardProps::NextPrice(const IMapUnit& unit, int level) {
  const std::vector<int>* table = CostTable(unit);
  // Compared without level + 1, which would wrap for a level near the int limit.
  if (!table || level < -1 || level >= static_cast<int>(table->size()) - 1) return -1;
  return (*table)[static_cast<size_t>(level) + 1];
}

}  // namespace Quorvane
