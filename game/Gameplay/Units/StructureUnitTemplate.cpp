/*
 * Builds the recipe from which each copy of a building kind is made. Make prepares the materials
 * once and returns a template whose function runs for each new root object: it creates the child
 * parts, adds the components that the props ask for, and last adds the StructureUnit and points it
 * at those parts. Nothing here depends on the side, so a copy carries the looks of both.
 */
#include "Gameplay/Units/StructureUnitTemplate.h"

#include <algorithm>

#include "Core/Utils/Constants.h"
#include "Gameplay/GhostFaderSystem/GhostFader.h"
#include "Gameplay/Units/Animations/StructureUnitAnimationController.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "Gameplay/Units/StructureUnit.h"
#include "engine/core/world.h"
#include "engine/audio/audio_system.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_cut.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

namespace {
// The ground plate's top, where a kind's own parts stand.
constexpr float kModelBase = -0.4f;
}  // namespace

engine::Template StructureUnitTemplate::Make(const std::string& id, const StructureUnitProps& props,
                                             const UnitModel& model, bool canShowLogs) {
  // Made outside the function below, so the copies of a kind share these three materials.
  auto ground = engine::MakeMaterial("StructureGround", engine::Color::FromBytes(150, 140, 120));
  auto player = engine::MakeMaterial("PlayerStructure", engine::Color::FromBytes(80, 130, 215));
  auto enemy = engine::MakeMaterial("AIStructure", engine::Color::FromBytes(210, 90, 75));
  // Captured by value: the function runs later, when the arguments of Make may be gone.
  return engine::Template{id, [id, props, model, canShowLogs, ground, player, enemy](engine::Object& root) {
    root.setTag(Constants::TagStructure);
    engine::Scene& scene = root.scene();
    auto part = [&](const char* name, engine::PrimitiveType shape, const engine::MaterialRef& look,
                    engine::Vector3 at, engine::Vector3 size) -> engine::Object& {
      engine::Object& o = scene.CreateObject(name, &root.transform());
      o.transform().setLocalPosition(at);
      o.transform().setLocalScale(size);
      o.AddComponent<engine::MeshRenderer>(shape, look);
      return o;
    };
    // The ground plate comes first: it keeps lying as laid while the building turns.
    part("Ground", engine::PrimitiveType::Cylinder, ground, {0, -0.5f, 0}, {3.6f, 0.1f, 3.6f});
    // Each side's copy of the building.
    auto building = [&](const char* name, const engine::MaterialRef& team) -> engine::Object& {
      if (model.Empty()) return part(name, engine::PrimitiveType::Box, team, {0, 0.8f, 0}, {2.4f, 2, 2.4f});
      engine::Object& o = scene.CreateObject(name, &root.transform());
      // Stands the model on the ground plate, whose centre at -0.5 and height scale of 0.1 bring
      // its top to -0.4. Moving the plate means changing kModelBase too.
      o.transform().setLocalPosition({0, kModelBase, 0});
      model.Build(o, team);
      return o;
    };
    // Both buildings are made in each copy, and choosing between them is left to the unit, which
    // gets both below.
    engine::Object& mine = building("PlayerBuilding", player);
    engine::Object& theirs = building("EnemyBuilding", enemy);
    engine::Object& muzzle = scene.CreateObject("ProjectilePoint", &root.transform());
    muzzle.transform().setLocalPosition({0, 2.2f, 0});
    engine::Object& cut = scene.CreateObject("NavCut", &root.transform());
    cut.AddComponent<engine::NavCut>().SetHexagon(engine::Vector3::Zero(), 2.5f);
    // Starts switched off, so a copy that is waiting in its pool does not cut the navigation.
    cut.SetActive(false);

    auto& body = root.AddComponent<engine::BoxCollider>();
    // With the centre at 0.8, a height of 2.4 reaches from -0.4, the plate's top, up to 2.0, just
    // below the muzzle at 2.2.
    body.setSize({kBodySize, 2.4f, kBodySize});
    body.setCenter({0, 0.8f, 0});
    if (props.IsAnimatedStructureUnit) {
      root.AddComponent<engine::Animator>();
      root.AddComponent<StructureUnitAnimationController>();
    }
    // For these kinds StructureUnitProps::FromJson has already insisted on a positive AreaRadius.
    if (props.CanAreaDamage) root.AddComponent<AreaDamage>();

    // Added after the collider, animator and area damage, so they are already on the root when the
    // unit arrives.
    auto& unit = root.AddComponent<StructureUnit>();
    unit._id = id;
    unit._canShowLogs = canShowLogs;
    // The health bar floats clear of a tall kind's top.
    if (!model.Empty()) unit._healthBarOffset.y = std::max(unit._healthBarOffset.y, model.Top() + kModelBase + 0.3f);
    unit._structureUnitProps = props;
    // These four are children of this same root, so each copy refers to its own parts and not to
    // those of another copy.
    unit.PlayerBuilding = &mine;
    unit.EnemyBuilding = &theirs;
    unit._projectilePoint = &muzzle;
    unit._navMeshCutObj = &cut;
    // Held over the map the player's unit shows see-through, and solid once placed.
    GhostFader::AddTo(root, unit._hover, unit._placed);
    auto& audio = root.world().Service<engine::AudioSystem>();
    unit.SpawnSound = audio.Clip("place");
    unit.DestroySound = audio.Clip("destroy");
  }};
}

}  // namespace Quorvane
