/*
 * Keeps one inactive object per roster unit under a single root in the persistent scene. Build
 * reuses that root when its children match the roster and otherwise destroys it and makes a new
 * one, so handles from an earlier Build can go dead. Find then looks units up by id in the
 * returned list.
 */
#include "Scenes/MenuUnitCatalogue.h"

#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/UnitRoster.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace Quorvane {

namespace {

// A root already being destroyed is passed over, so its children are not handed out again.
engine::Object* ExistingRoot(engine::World& world) {
  for (engine::Object* o : world.persistentScene().RootObjects())
    if (o->name() == MenuUnitCatalogue::kRootName && !o->isDestroying()) return o;
  return nullptr;
}

// The catalogue made earlier in the run, when it holds the roster's units in order.
bool Matches(engine::Object& root, const UnitRoster& roster) {
  // Position counts as well as name: A, B against B, A has the right count but fails at the first
  // child.
  const auto& ids = roster.Ids();
  if (root.transform().childCount() != static_cast<int>(ids.size())) return false;
  for (size_t i = 0; i < ids.size(); ++i)
    if (root.transform().GetChild(static_cast<int>(i)).gameObject().name() != ids[i]) return false;
  return true;
}

}  // namespace

std::vector<engine::Handle<engine::Object>> MenuUnitCatalogue::Build(engine::World& world, const UnitRoster& roster) {
  std::vector<engine::Handle<engine::Object>> out;
  engine::Object* root = ExistingRoot(world);
  if (root && !Matches(*root, roster)) {
    world.Destroy(*root);
    root = nullptr;
  }
  if (root) {
    for (engine::Transform* child : root->transform().children()) out.emplace_back(&child->gameObject());
    return out;
  }
  root = &world.CreateObjectIn(world.persistentScene(), kRootName);
  // Done before any child exists, so no unit is created under an active parent.
  root->SetActive(false);
  for (const std::string& id : roster.Ids()) {
    const UnitRoster::Unit* data = roster.Find(id);
    if (!data) continue;
    engine::Object& o = world.CreateObjectIn(world.persistentScene(), id, &root->transform());
    o.SetActive(false);
    // The roster entry must carry Structure when IsStructure() is true and Battle otherwise, as
    // the matching one is dereferenced.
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
  // Dead handles are skipped. The lookup goes through IMapUnit, so it finds both kinds of unit,
  // and the first match wins.
  for (const auto& h : units)
    if (engine::Object* o = h.Get())
      if (auto* unit = o->GetComponent<IMapUnit>(); unit && unit->Id() == id) return o;
  return nullptr;
}

}  // namespace Quorvane
