#include "Gameplay/Units/StructureUnitTemplate.h"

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

engine::Template StructureUnitTemplate::Make(const std::string& id, const StructureUnitProps& props, bool canShowLogs) {
  auto ground = engine::MakeMaterial("StructureGround", engine::Color::FromBytes(150, 140, 120));
  auto player = engine::MakeMaterial("PlayerStructure", engine::Color::FromBytes(80, 130, 215));
  auto enemy = engine::MakeMaterial("AIStructure", engine::Color::FromBytes(210, 90, 75));
  return engine::Template{id, [id, props, canShowLogs, ground, player, enemy](engine::Object& root) {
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
    engine::Object& mine = part("PlayerBuilding", engine::PrimitiveType::Box, player, {0, 0.8f, 0}, {2.4f, 2, 2.4f});
    engine::Object& theirs = part("EnemyBuilding", engine::PrimitiveType::Box, enemy, {0, 0.8f, 0}, {2.4f, 2, 2.4f});
    engine::Object& muzzle = scene.CreateObject("ProjectilePoint", &root.transform());
    muzzle.transform().setLocalPosition({0, 2.2f, 0});
    engine::Object& cut = scene.CreateObject("NavCut", &root.transform());
    cut.AddComponent<engine::NavCut>().SetHexagon(engine::Vector3::Zero(), 2.5f);
    cut.SetActive(false);

    auto& body = root.AddComponent<engine::BoxCollider>();
    body.setSize({kBodySize, 2.4f, kBodySize});
    body.setCenter({0, 0.8f, 0});
    if (props.IsAnimatedStructureUnit) {
      root.AddComponent<engine::Animator>();
      root.AddComponent<StructureUnitAnimationController>();
    }
    if (props.CanAreaDamage) root.AddComponent<AreaDamage>();

    auto& unit = root.AddComponent<StructureUnit>();
    unit._id = id;
    unit._canShowLogs = canShowLogs;
    unit._structureUnitProps = props;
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
