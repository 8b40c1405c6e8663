/*
 * Turns templates into headquarters standing in the world, and describes a ready-made template in
 * code. The overload taking a reference looks it up among the held templates and passes it on to
 * the overload that instantiates, checks for the unit component and then sets the pose.
 * DefaultTemplate creates no object itself: it returns a template whose recipe runs later, once
 * per copy, and adds children, colliders and components to the root it is given. A failed lookup
 * or a template without the component is logged and gives null, so callers must test the result.
 */
#include "Gameplay/Units/BaseUnitFactory.h"

#include <algorithm>

#include "Core/Utils/Constants.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Units/BaseUnit.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/nav/nav_cut.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

BaseUnit* BaseUnitFactory::Create(const engine::Template& baseUnitAssetRef, engine::Transform& parent,
                                  engine::Vector3 position, engine::Quaternion rotation) const {
  engine::Object& copy = _resolver.Instantiate(baseUnitAssetRef, &parent);
  auto* unit = copy.GetComponent<BaseUnit>();
  if (!unit) {
    engine::Log::Error("[BaseUnitFactory] Template {0} carries no BaseUnit", baseUnitAssetRef.name);
    return nullptr;
  }
  // The caller's y is dropped: a position of (4, 9, 7) stands the copy at x 4 and z 7, at the
  // building height that HexGraph fixes.
  copy.transform().SetPositionAndRotation({position.x, HexGraph::GlobalBaseStructureYPosition, position.z}, rotation);
  return unit;
}

BaseUnit* BaseUnitFactory::Create(const std::string& reference, engine::Transform& parent, engine::Vector3 position,
                                  engine::Quaternion rotation) const {
  const engine::Template* prefab = Find(reference);
  if (!prefab) {
    engine::Log::Error("[BaseUnitFactory] No headquarters template is named {0}", reference);
    return nullptr;
  }
  return Create(*prefab, parent, position, rotation);
}

// The pointer leads into the factory's own map, so it must not outlive the factory.
const engine::Template* BaseUnitFactory::Find(const std::string& reference) const {
  auto it = _templates.find(reference);
  return it == _templates.end() ? nullptr : &it->second;
}

engine::Template BaseUnitFactory::DefaultTemplate(const BaseUnitProps& props, std::string name, const UnitModel& model) {
  auto player = engine::MakeMaterial("PlayerBaseUnit", engine::Color::FromBytes(63, 110, 200));
  auto enemy = engine::MakeMaterial("AIBaseUnit", engine::Color::FromBytes(200, 70, 60));
  auto ground = engine::MakeMaterial("BaseUnitGround", engine::Color::FromBytes(150, 140, 120));
  // The recipe captures by value because it runs after this function has returned, when references
  // to the parameters would dangle. The three materials are made once per template, so its copies
  // share them.
  return engine::Template{name, [props, model, player, enemy, ground](engine::Object& root) {
                            engine::World& world = root.world();
                            root.setTag(Constants::TagBase);
                            // Made at building height over its marker, so the ray of its enabling
                            // starts above the tile it stands on.
                            root.transform().setLocalPosition({0, HexGraph::GlobalBaseStructureYPosition, 0});
                            auto make = [&](const char* n, engine::PrimitiveType shape, const engine::MaterialRef& m,
                                            engine::Vector3 at, engine::Vector3 size) -> engine::Object& {
                              engine::Object& o = world.CreateObject(n, &root.transform());
                              o.transform().setLocalPosition(at);
                              o.transform().setLocalScale(size);
                              o.AddComponent<engine::MeshRenderer>(shape, m);
                              return o;
                            };
                            // The first child is the ground plate.
                            make("Ground", engine::PrimitiveType::Cylinder, ground, {0, -0.5f, 0}, {4.5f, 0.1f, 4.5f});
                            // Each side's copy, standing on the plate's top.
                            auto building = [&](const char* n, const engine::MaterialRef& m) -> engine::Object& {
                              // Without a model the side is shown as a plain box, and the parts
                              // below are built in the same way for both cases.
                              if (model.Empty()) return make(n, engine::PrimitiveType::Box, m, {0, 1, 0}, {3, 2.4f, 3});
                              engine::Object& o = world.CreateObject(n, &root.transform());
                              o.transform().setLocalPosition({0, -0.4f, 0});
                              model.Build(o, m);
                              return o;
                            };
                            engine::Object& mine = building("PlayerBuilding", player);
                            engine::Object& theirs = building("EnemyBuilding", enemy);
                            engine::Object& muzzle = world.CreateObject("ProjectilePoint", &root.transform());
                            // At local height 2.6 the muzzle lies above the body collider, which
                            // ends at 2.2, so a shot starts outside its own headquarters.
                            muzzle.transform().setLocalPosition({0, 2.6f, 0});
                            engine::Object& cut = world.CreateObject("NavCut", &root.transform());
                            cut.AddComponent<engine::NavCut>().SetHexagon(engine::Vector3::Zero(), 2.5f);
                            // The cut starts switched off, and the unit gets its handle below; the
                            // footprint stays walkable until that object is activated.
                            cut.SetActive(false);
                            // A body for rays and blasts; the tile ray starts inside it and so passes.
                            auto& body = root.AddComponent<engine::BoxCollider>();
                            // Local y runs from 1 - 1.2 = -0.2 to 1 + 1.2 = 2.2, whatever the
                            // shape or height of the model.
                            body.setSize({3, 2.4f, 3});
                            body.setCenter({0, 1, 0});
                            if (props.CanAreaDamage) root.AddComponent<AreaDamage>();
                            auto& unit = root.AddComponent<BaseUnit>();
                            // The fields are filled after AddComponent has returned, so nothing
                            // that runs inside that call can rely on them.
                            unit._baseUnitProps = props;
                            // A model can only raise the health bar. With the default offset of 2,
                            // a top at 1.8 keeps 2, while a top at 3 gives 2.9.
                            if (!model.Empty())
                              unit._healthBarOffset.y = std::max(unit._healthBarOffset.y, model.Top() - 0.1f);
                            unit.PlayerBuilding = &mine;
                            unit.EnemyBuilding = &theirs;
                            unit._projectilePoint = &muzzle;
                            unit._navMeshCutObj = &cut;
                          }};
}

}  // namespace Quorvane
