#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Image;
}

namespace Quorvane {

class IMapUnit;

// A reward card of an arena not reached yet: the unit's locked picture.
class LockedCard : public engine::Component {
 public:
  engine::Handle<IMapUnit> Unit;
  engine::Handle<engine::Image> Icon;

  // Only the unit is used; the other arguments keep the card widgets' call shape.
  void Init(IMapUnit* unit, int currentLevel, int maxLevel, bool isInDeck);
  void UpdateUI();
  void Update() override;

 private:
  engine::Handle<IMapUnit> _unit;
};

}  // namespace Quorvane
