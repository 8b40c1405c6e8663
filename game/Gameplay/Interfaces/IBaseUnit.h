#pragma once
#include "Gameplay/Interfaces/IStructureUnit.h"

namespace Quorvane {

// Marks a side's headquarters.
class IBaseUnit : public IStructureUnit {};

}  // namespace Quorvane
