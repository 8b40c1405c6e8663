#include "Deck/Player/PlayerDeckManager.h"

#include "Core/LocalDB.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Quorvane {

void PlayerDeckManager::SetDeck(const std::vector<engine::Object*>& unitTransforms) {
  std::vector<engine::Handle<engine::Object>> objects;
  std::vector<engine::Handle<IMapUnit>> units(unitTransforms.size());
  std::vector<int> levels(unitTransforms.size(), 0);
  const Quorvane::GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  for (size_t i = 0; i < unitTransforms.size(); ++i) {
    engine::Object* object = unitTransforms[i];
    objects.emplace_back(object);
    IMapUnit* unit = object ? object->GetComponent<IMapUnit>() : nullptr;
    if (!unit) {
      engine::Log::Warning("UnitTransforms[{0}] does not have a component implementing IMapUnit.", i);
      continue;
    }
    units[i] = unit;
    if (!data) continue;
    // The last matching record wins.
    for (const SerializableGameUnits& record : data->Units)
      if (record.Id == unit->Id()) levels[i] = record.Level;
  }
  UnitTransforms = std::move(objects);
  Units = std::move(units);
  Levels = std::move(levels);
}

}  // namespace Quorvane
