/*
 * Turns a list of unit objects into parallel lists of objects, map units and levels, then fills
 * the levels from the save by unit id. SetDeck rebuilds everything; RefreshLevels rewrites levels
 * alone.
 */
#include "Deck/Player/PlayerDeckManager.h"

#include "Core/LocalDB.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Quorvane {

void PlayerDeckManager::SetDeck(const std::vector<engine::Object*>& unitTransforms) {
  std::vector<engine::Handle<engine::Object>> objects;
  std::vector<engine::Handle<IMapUnit>> units(unitTransforms.size());
  for (size_t i = 0; i < unitTransforms.size(); ++i) {
    engine::Object* object = unitTransforms[i];
    // Added even when null, so index i means the same slot in each list.
    objects.emplace_back(object);
    IMapUnit* unit = object ? object->GetComponent<IMapUnit>() : nullptr;
    if (!unit) {
      engine::Log::Warning("UnitTransforms[{0}] does not have a component implementing IMapUnit.", i);
      continue;
    }
    units[i] = unit;
  }
  UnitTransforms = std::move(objects);
  Units = std::move(units);
  // Zeroed before the refresh, so a unit without a saved record has level 0 in a new deck.
  Levels.assign(Units.size(), 0);
  RefreshLevels();
}

void PlayerDeckManager::RefreshLevels() {
  const Quorvane::GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  // Without a save the levels stay as they are, as does the level of a unit with no matching
  // record.
  if (!data) return;
  for (size_t i = 0; i < Units.size() && i < Levels.size(); ++i)
    if (IMapUnit* unit = Units[i].Get())
      // The last matching record wins.
      for (const SerializableGameUnits& record : data->Units)
        if (record.Id == unit->Id()) Levels[i] = record.Level;
}

}  // namespace Quorvane
