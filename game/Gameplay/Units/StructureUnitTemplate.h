#pragma once
#include <string>

#include "Gameplay/Units/StructureUnitProps.h"
#include "Gameplay/Units/UnitModel.h"
#include "engine/core/world.h"

namespace Quorvane {

// The template of one building kind, built from its data: the ground plate first, the kind's model
// once per side (a plain box when it has none), a body for rays and blasts, a muzzle and a
// navigation cut of its footprint; an animator for animated kinds and area damage for kinds that
// have it.
class StructureUnitTemplate {
 public:
  static constexpr float kBodySize = 3;

  static engine::Template Make(const std::string& id, const StructureUnitProps& props, const UnitModel& model = {},
                               bool canShowLogs = false);
};

}  // namespace Quorvane
