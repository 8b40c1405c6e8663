/*
 * Tweens a tab's height over kDuration, keeping its current width and first killing tweens already
 * running on its rect.
 */
#include "Menu/TabAnimationUtility.h"

#include "Menu/Common/RectTweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void TabAnimationUtility::Move(engine::RectTransform& rect, float targetHeight) {
  engine::TweenManager::Of(rect.world()).KillTweensOf(&rect);
  RectTweens::SizeDelta(rect, {rect.sizeDelta().x, targetHeight}, kDuration);
}

}  // namespace Quorvane
