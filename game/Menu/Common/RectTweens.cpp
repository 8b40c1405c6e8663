/*
 * Builds each tween from a getter, a setter, an end value and a duration. The getter reads the
 * rectangle's present value, so the motion needs no start value from the caller.
 */
#include "Menu/Common/RectTweens.h"

#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

engine::Tween RectTweens::AnchorPosY(engine::RectTransform& rect, float y, float duration) {
  // The lambdas outlive this call, so they copy a handle instead of capturing the reference. Once
  // the rectangle is gone the getter yields zero and the setter does nothing.
  engine::Handle<engine::RectTransform> h(rect);
  return engine::TweenManager::Of(rect.world())
      .To([h] { return h ? h->anchoredPosition().y : 0.0f; },
          [h](float v) {
            if (h) h->setAnchoredPositionY(v);
          },
          y, duration)
      .SetTarget(rect);
}

engine::Tween RectTweens::AnchorPosX(engine::RectTransform& rect, float x, float duration) {
  engine::Handle<engine::RectTransform> h(rect);
  return engine::TweenManager::Of(rect.world())
      .To([h] { return h ? h->anchoredPosition().x : 0.0f; },
          [h](float v) {
            if (h) h->setAnchoredPositionX(v);
          },
          x, duration)
      .SetTarget(rect);
}

engine::Tween RectTweens::SizeDelta(engine::RectTransform& rect, engine::Vector2 size, float duration) {
  engine::Handle<engine::RectTransform> h(rect);
  return engine::TweenManager::Of(rect.world())
      .To([h] { return h ? h->sizeDelta() : engine::Vector2{}; },
          [h](engine::Vector2 v) {
            if (h) h->setSizeDelta(v);
          },
          size, duration)
      .SetTarget(rect);
}

}  // namespace Quorvane
