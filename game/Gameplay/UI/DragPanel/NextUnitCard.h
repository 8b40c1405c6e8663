#pragma once
#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Image;
}

namespace Quorvane {

// The preview of the card that comes into the hand next.
class NextUnitCard : public engine::Component {
 public:
  engine::Handle<engine::Image> _thumbnailImage, _cardFrameImage;

  IMapUnit* CurrentUnit() const { return _currentUnit.Get(); }
  void SetUnitAssetReference(IMapUnit& currentUnit) { _currentUnit = currentUnit; }
  void InitContent(IMapUnit& nextUnit);

 private:
  engine::Handle<IMapUnit> _currentUnit;
};

}  // namespace Quorvane
