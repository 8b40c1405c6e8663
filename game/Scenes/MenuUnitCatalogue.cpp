#include "Scenes/MenuUnitCatalogue.h"

#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/UnitRoster.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace Quorvane {

std::vector<engine::Handle<engine::Object>> MenuUnitCatalogue::Build(engine::Transform& parent,
                                                                     const UnitRoster& roster) {
  std::vector<engine::Handle<engine::Object>> out;
  engine::World& world = parent.gameObject().world();
  for (const std::string& id : roster.Ids()) {
    const UnitRoster::Unit* data = roster.Find(id);
    if (!data) continue;
    engine::Object& o = world.CreateObject(id, &parent);
    o.SetActive(false);
    if (data->IsStructure()) {
      auto& unit = o.AddComponent<StructureUnit>();
      unit._id = id;
      unit._structureUnitProps = *data->Structure;
    } else {
      auto& unit = o.AddComponent<BattleUnit>();
      unit._id = id;
      unit._battleUnitProps = *data->Battle;
    }
    out.emplace_back(&o);
  }
  return out;
}

engine::Object* MenuUnitCatalogue::Find(const std::vector<engine::Handle<engine::Object>>& units,
                                        const std::string& id) {
  for (const auto& h : units)
    if (engine::Object* o = h.Get())
      if (auto* unit = o->GetComponent<IMapUnit>(); unit && unit->Id() == id) return o;
  return nullptr;
}

}  // namespace Quorvane
