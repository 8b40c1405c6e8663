#pragma once
#include <string>
#include <vector>

#include "engine/core/life.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace Quorvane {

class UnitRoster;

// The menus' unit objects: one inactive object per unit kind of the roster, in catalogue order,
// carrying its BattleUnit or StructureUnit with the kind's data. They stand in for the units' data
// assets, so they live in the persistent scene, made once per run: the deck handed to
// PlayerDeckManager still exists after the menu scene is replaced by the battle. They never become
// active: cards read their data and keep their levels.
//   auto units = MenuUnitCatalogue::Build(scene.world(), roster);
//   engine::Object* knight = MenuUnitCatalogue::Find(units, "Knight");
class MenuUnitCatalogue {
 public:
  static constexpr const char* kRootName = "MenuUnitCatalogue";

  static std::vector<engine::Handle<engine::Object>> Build(engine::World& world, const UnitRoster& roster);
  static engine::Object* Find(const std::vector<engine::Handle<engine::Object>>& units, const std::string& id);
};

}  // namespace Quorvane
