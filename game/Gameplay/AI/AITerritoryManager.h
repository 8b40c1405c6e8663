#pragma once
#include "engine/core/life.h"

namespace engine {
class Random;
}

namespace Quorvane {

class HexGraph;
class HexNodeBehaviour;

// Picks the tile for the opponent's next building or unit.
class AITerritoryManager {
 public:
  void Init(HexGraph* hexGraph);
  // A random tile where the opponent may build; none when there is no such tile or when the drawn
  // one holds a player's unit (the caller tries again later).
  HexNodeBehaviour* GetHexNode(engine::Random& random) const;

 private:
  engine::Handle<HexGraph> _hexGraph;
};

}  // namespace Quorvane
