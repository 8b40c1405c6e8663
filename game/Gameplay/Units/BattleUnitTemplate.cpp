#include "Gameplay/Units/BattleUnitTemplate.h"

#include <algorithm>

#include "Core/Utils/Constants.h"
#include "Gameplay/GhostFaderSystem/GhostFader.h"
#include "Gameplay/Units/Animations/BattleUnitAnimationController.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "engine/core/world.h"
#include "engine/audio/audio_system.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

engine::Template BattleUnitTemplate::Make(const std::string& id, const BattleUnitProps& props, const UnitModel& model,
                                          bool canShowLogs) {
  auto look = engine::MakeMaterial("Unit", engine::Color::White());
  auto shadowLook = engine::MakeMaterial("BlobShadow", engine::Color(0, 0, 0, 0.35f), true);
  return engine::Template{id, [id, props, model, canShowLogs, look, shadowLook](engine::Object& root) {
    root.setTag(Constants::TagBattleUnit);
    engine::Scene& scene = root.scene();

    // The model first: the animator moves the first child. A kind's own parts stand on the feet.
    engine::Object& body = scene.CreateObject("Model", &root.transform());
    if (model.Empty()) {
      body.transform().setLocalPosition({0, kBodyHeight / 2, 0});
      body.transform().setLocalScale({kBodyRadius * 2, kBodyHeight / 2, kBodyRadius * 2});
      body.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Capsule, look);
    } else {
      model.Build(body, look);
    }

    engine::Object& shadow = scene.CreateObject(BattleUnit::kBlobShadowName, &root.transform());
    shadow.transform().setLocalPosition({0, 0.02f, 0});
    shadow.transform().setLocalScale({1.2f, 0.02f, 1.2f});
    auto& shadowRenderer = shadow.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder, shadowLook);
    shadowRenderer.depthBias = 0.05f;

    engine::Object& muzzle = scene.CreateObject("ProjectilePoint", &root.transform());
    muzzle.transform().setLocalPosition({0, 1.2f, 0.5f});

    // The body reaches a little below the feet, so that target finding's ray at the units' height
    // crosses it rather than grazing its bottom.
    auto& collider = root.AddComponent<engine::CapsuleCollider>();
    collider.setRadius(kBodyRadius);
    collider.setHeight(kBodyHeight);
    collider.setCenter({0, kBodyHeight / 2 - 0.3f, 0});

    auto& agent = root.AddComponent<engine::NavAgent>();
    agent.setEnabled(false);
    root.AddComponent<engine::Animator>();
    root.AddComponent<BattleUnitAnimationController>();
    if (props.CanAreaDamage) root.AddComponent<AreaDamage>();

    auto& unit = root.AddComponent<BattleUnit>();
    unit._id = id;
    unit._canShowLogs = canShowLogs;
    // The health bar floats clear of a tall kind's head.
    if (!model.Empty()) unit._healthBarOffset.y = std::max(unit._healthBarOffset.y, model.Top() + 0.3f);
    unit._battleUnitProps = props;
    unit._projectilePoint = &muzzle;
    unit._blobShadow = &shadow;
    // Held over the map the player's unit shows see-through, and solid once placed.
    GhostFader::AddTo(root, unit._hover, unit._placed);
    auto& audio = root.world().Service<engine::AudioSystem>();
    unit.SpawnSound = audio.Clip("place");
    unit.HitSound = audio.Clip("hit");
    // The downward tile ray passes through every walking unit.
    unit._unitLayer = engine::Layers::Mask(Constants::LayerPlayerBattleUnit, Constants::LayerAIBattleUnit);
  }};
}

}  // namespace Quorvane
