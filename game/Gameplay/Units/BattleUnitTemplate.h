#pragma once
#include <string>

#include "Gameplay/Units/BattleUnitProps.h"
#include "engine/core/world.h"

namespace Quorvane {

// The template of one walking-unit kind, built from its data: the unit with its follower agent,
// animation controller and animator, a body for contacts and rays, a model, a ground shadow and a
// muzzle; area damage for kinds that have it.
class BattleUnitTemplate {
 public:
  static constexpr float kBodyRadius = 0.45f;
  static constexpr float kBodyHeight = 1.8f;

  static engine::Template Make(const std::string& id, const BattleUnitProps& props, bool canShowLogs = false);
};

}  // namespace Quorvane
