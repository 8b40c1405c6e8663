#pragma once
#include "Gameplay/Interfaces/IMapUnit.h"

namespace Quorvane {

// Marks a walking unit.
class IBattleUnit : public IMapUnit {};

}  // namespace Quorvane
