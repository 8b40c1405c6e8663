#include "Menu/TabElevator.h"

#include "Menu/Common/RectTweens.h"
#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void TabElevator::SetActiveTab(engine::RectTransform* selectedTab) {
  // An inactive elevator does not even remember the tab, so a later press still raises it.
  if (!gameObject().activeInHierarchy() || selectedTab == _currentActive.Get()) return;
  auto& tweens = engine::TweenManager::Of(world());
  for (const auto& handle : tabRects) {
    engine::RectTransform* tab = handle.Get();
    if (!tab) continue;
    tweens.KillTweensOf(tab);
    RectTweens::AnchorPosY(*tab, tab == selectedTab ? elevatedY : normalY, duration).SetEase(engine::Ease::OutQuad);
  }
  _currentActive = selectedTab;
}

void TabElevator::OnDestroy() {
  auto& tweens = engine::TweenManager::Of(world());
  for (const auto& handle : tabRects)
    if (engine::RectTransform* tab = handle.Get()) tweens.KillTweensOf(tab);
}

}  // namespace Quorvane
