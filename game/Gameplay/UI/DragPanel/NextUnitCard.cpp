/*
 * Shows a unit on the preview by copying its frame and thumbnail sprites into whichever images are
 * wired.
 */
#include "Gameplay/UI/DragPanel/NextUnitCard.h"

#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/ui/image.h"

namespace Quorvane {

void NextUnitCard::InitContent(IMapUnit& nextUnit) {
  if (_cardFrameImage) _cardFrameImage->setSprite(nextUnit.CardFrame());
  if (_thumbnailImage) _thumbnailImage->setSprite(nextUnit.Thumbnail());
}

}  // namespace Quorvane
