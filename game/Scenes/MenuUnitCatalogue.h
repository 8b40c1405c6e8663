#pragma once
#include <string>
#include <vector>

#include "engine/core/life.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace Quorvane {

class UnitRoster;

// The menus' unit objects: one inactive object per unit kind of the roster, in catalogue order,
// carrying its BattleUnit or StructureUnit with the kind's data. They never become active in the
// menu: cards only read their data and levels.
//   auto units = MenuUnitCatalogue::Build(catalogueParent, roster);
//   engine::Object* knight = MenuUnitCatalogue::Find(units, "Knight");
class MenuUnitCatalogue {
 public:
  static std::vector<engine::Handle<engine::Object>> Build(engine::Transform& parent, const UnitRoster& roster);
  static engine::Object* Find(const std::vector<engine::Handle<engine::Object>>& units, const std::string& id);
};

}  // namespace Quorvane
