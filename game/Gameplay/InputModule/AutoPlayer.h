#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"

namespace Quorvane {

class HexNodeBehaviour;
class UnitCard;
class UnitCardsManager;
class UnitDragController;

// The automated player of --autoplay: now and then presses an affordable card and drags it onto a
// free tile where the player may build, by queuing pointer events, so it goes the same road as a
// finger does.
class AutoPlayer : public engine::Component {
 public:
  engine::Handle<UnitCardsManager> _unitCardsManager;
  engine::Handle<UnitDragController> _unitDragController;
  // Seconds between the end of one drag and the next press.
  float Interval = 1.5f;
  // Frames the pointer takes from the card to the tile.
  int DragFrames = 12;

  int DragsStarted() const { return _dragsStarted; }

  void Update() override;

 private:
  bool Begin();
  HexNodeBehaviour* PickTile(engine::Vector2& screen);

  float _wait = 0;
  int _frame = -1;  // -1: idle
  engine::Vector2 _from, _to;
  int _dragsStarted = 0;
};

}  // namespace Quorvane
