/*
 * Builds a tween that moves a rectangle's anchored position through a handle, so once the
 * rectangle is gone the getter yields zero and the setter does nothing.
 */
#include "engine/ui/rect_tweens.h"

#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Tween RectTweens::AnchorPos(RectTransform& rect, Vector2 end, float duration) {
  Handle<RectTransform> h(rect);
  return TweenManager::Of(rect.world())
      .To([h] { return h ? h->anchoredPosition() : Vector2{}; },
          [h](Vector2 v) {
            if (h) h->setAnchoredPosition(v);
          },
          end, duration)
      .SetTarget(rect);
}

}  // namespace engine
