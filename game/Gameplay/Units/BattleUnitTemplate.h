#pragma once
#include <string>

#include "Gameplay/Units/BattleUnitProps.h"
#include "Gameplay/Units/UnitModel.h"
#include "engine/core/world.h"

namespace Quorvane {

// The template of one walking-unit kind, built from its data: the unit with its follower agent,
// animation controller and animator, a body for contacts and rays, the kind's model (a plain capsule
// when it has none), a ground shadow and a muzzle; area damage for kinds that have it.
class BattleUnitTemplate {
 public:
  static constexpr float kBodyRadius = 0.45f;
  static constexpr float kBodyHeight = 1.8f;

  static engine::Template Make(const std::string& id, const BattleUnitProps& props, const UnitModel& model = {},
                               bool canShowLogs = false);
};

}  // namespace Quorvane
