#pragma once
#include "Gameplay/Interfaces/IMapUnit.h"

namespace Quorvane {

class HexNodeBehaviour;

// A map unit that occupies a tile.
class IStructureUnit : public IMapUnit {
 public:
  IStructureUnit* AsStructureUnit() final { return this; }
  // Attack spots around the building that walking attackers head for.
  virtual const TransformList& Points() const = 0;
  virtual void SetPoints(TransformList points) = 0;
  // The tile the building stands on; null before placement.
  virtual engine::Handle<HexNodeBehaviour> PlacedHexNode() const = 0;
};

}  // namespace Quorvane
