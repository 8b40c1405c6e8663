#pragma once
#include <optional>
#include <vector>

#include "engine/math/vector.h"

namespace engine {
class World;
}

namespace Quorvane {

class HexNodeBehaviour;
class UnitCard;

// The automated player's choice in a battle: a card of the hand it may play now and a free tile
// where the player may build, both picked with the game's one generator.
class AutoPlayerHand {
 public:
  struct Move {
    engine::Vector2 from;  // the card's centre
    engine::Vector2 to;    // where the finger lets go
  };

  // Nothing while the hand or the drag is not ready, no card may be played or no tile is free.
  static std::optional<Move> Choose(engine::World& world);
  // The hand's first card onto the free tile drawn nearest the screen point (the first match's hint).
  static std::optional<Move> ChooseNear(engine::World& world, engine::Vector2 point);
  // Where the finger lets go so that the drag picks this tile; nothing when it is off the screen or
  // under the hand.
  static std::optional<engine::Vector2> FingerOver(engine::World& world, const HexNodeBehaviour& tile);
  static bool MayPlay(const UnitCard& card);

 private:
  struct Tile {
    engine::Vector2 screen;  // where it is drawn
    engine::Vector2 finger;  // where the finger lets go to pick it
  };
  static bool Ready(engine::World& world);
  static std::vector<Tile> FreeTiles(engine::World& world);
};

}  // namespace Quorvane
