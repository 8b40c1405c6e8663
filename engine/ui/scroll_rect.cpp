/*
 * Scrolls a content rectangle by changing its anchored position in answer to drags, the wheel and
 * a step per frame. ComputeBounds measures view and content in the view's local space, and
 * CalculateOffset tells how far a proposed move must be corrected so that no gap shows. During a
 * drag the handlers place the content and LateUpdate derives a velocity from its movement; after
 * release LateUpdate spends that velocity as inertia or a spring. LateUpdate also compares the
 * result with the last recorded state and reports changes.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// The result keeps the sign of over and stays below viewSize in magnitude: 100 past the edge of a
// 200 view gives about 43.
float RubberDelta(float over, float viewSize) {
  if (viewSize == 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

RectTransform& ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return *v;
  return rectTransform();
}

ScrollRect::Bounds ScrollRect::ComputeBounds() const {
  Bounds b;
  RectTransform& view = viewRect();
  Rect vr = view.rect();
  b.view = {vr.min(), vr.max()};
  RectTransform* c = content.Get();
  if (!c) {
    b.content = b.view;
    return b;
  }
  // Goes from content space through world space to view space, so the content's own scale and
  // rotation count in the bounds.
  Matrix4x4 toView = view.transform().worldToLocalMatrix() * c->transform().localToWorldMatrix();
  Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
  for (const Vector3& corner : c->GetLocalCorners()) {
    Vector3 p = toView.MultiplyPoint3x4(corner);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Content smaller than the view behaves as if it filled the view, placed by its pivot.
  Vector2 size = mx - mn, center = (mn + mx) * 0.5f, viewSize = b.view.size();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = At(viewSize, axis) - At(size, axis);
    if (excess > 0) {
      // The edge at the pivot stays put: content 0 to 60 with pivot 0 in a view of 100 has its
      // centre moved from 30 to 50 and then spans 0 to 100.
      At(center, axis) -= excess * (At(c->pivot(), axis) - 0.5f);
      At(size, axis) = At(viewSize, axis);
    }
  }
  b.content = {center - size * 0.5f, center + size * 0.5f};
  return b;
}

// delta is a move not yet applied to the bounds; the result is what to add to it. For a view of 0
// to 100 and content that would span 10 to 210, the x offset is -10. A disabled axis gets no
// correction.
Vector2 ScrollRect::CalculateOffset(const Bounds& b, Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = b.content.min + delta, mx = b.content.max + delta;
  if (horizontal) {
    if (mn.x > b.view.min.x)
      offset.x = b.view.min.x - mn.x;
    else if (mx.x < b.view.max.x)
      offset.x = b.view.max.x - mx.x;
  }
  if (vertical) {
    if (mx.y < b.view.max.y)
      offset.y = b.view.max.y - mx.y;
    else if (mn.y > b.view.min.y)
      offset.y = b.view.min.y - mn.y;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p.x != cur.x || p.y != cur.y) c->setAnchoredPosition(p);
}

float ScrollRect::NormalizedPosition(int axis) const {
  Bounds b = ComputeBounds();
  float cs = At(b.content.size(), axis), vs = At(b.view.size(), axis);
  float vmin = At(b.view.min, axis), cmin = At(b.content.min, axis);
  // Content that fits has no scroll range to divide by, so the answer is just one end or the
  // other.
  if (cs <= vs || Mathf::Approximately(cs, vs)) return vmin > cmin ? 1.0f : 0.0f;
  // With a view of 0 to 100 and content from -50 to 250 this is 50 / 200 = 0.25.
  return (vmin - cmin) / (cs - vs);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c) return;
  Bounds b = ComputeBounds();
  float hidden = At(b.content.size(), axis) - At(b.view.size(), axis);
  float contentMin = At(b.view.min, axis) - value * hidden;
  Vector2 ap = c->anchoredPosition();
  // Shifts the anchored position by the distance the content's low edge has to travel, which needs
  // both to use the same units.
  float target = At(ap, axis) + contentMin - At(b.content.min, axis);
  if (std::fabs(At(ap, axis) - target) > 0.01f) {
    At(ap, axis) = target;
    c->setAnchoredPosition(ap);
    At(velocity_, axis) = 0;
  }
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  float dt = world().time().unscaledDeltaTime();
  Bounds b = ComputeBounds();
  Vector2 offset = CalculateOffset(b, {});
  bool moving = offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0;
  if (dt > 0 && !dragging_ && moving) {
    Vector2 cur = c->anchoredPosition(), position = cur;
    for (int axis = 0; axis < 2; ++axis) {
      // An axis past its edge springs back and ignores inertia. The spring starts from the current
      // velocity, and speeds below 1 are cut to zero.
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        float speed = At(velocity_, axis);
        // A wheel step since the last update makes the spring three times slower, so it resists
        // the wheel less.
        float smooth = scrolling_ ? elasticity * 3 : elasticity;
        At(position, axis) = Mathf::SmoothDamp(At(cur, axis), At(cur, axis) + At(offset, axis), speed, smooth, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity_, axis) = speed;
      } else if (inertia) {
        // The power makes the slowdown independent of frame rate: a rate of 0.135 leaves about
        // 0.37 of the speed after half a second.
        At(velocity_, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
        At(position, axis) += At(velocity_, axis) * dt;
      } else {
        At(velocity_, axis) = 0;
      }
    }
    // The bounds were measured at cur, so the correction is asked for the whole move from there.
    if (movementType == MovementType::Clamped) position += CalculateOffset(b, position - cur);
    SetContentAnchoredPosition(position);
  }
  if (dt > 0 && dragging_ && inertia && hasPrev_) {
    Vector2 now = (c->anchoredPosition() - prevPosition_) / dt;
    // Blends towards the latest speed, by a fifth at a dt of 0.02, so one uneven frame does not
    // decide the speed at release.
    velocity_ = Vector2::Lerp(velocity_, now, dt * 10);
  }
  Bounds after = ComputeBounds();
  Vector2 pos = c->anchoredPosition();
  if (!hasPrev_ || !(after.view == prev_.view) || !(after.content == prev_.content) || pos.x != prevPosition_.x ||
      pos.y != prevPosition_.y) {
    // The first pass only records the state, as there is nothing to compare it with.
    bool first = !hasPrev_;
    prev_ = after;
    prevPosition_ = pos;
    hasPrev_ = true;
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
  scrolling_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity_ = {};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!Live()) return;
  pointerStart_ = {};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, nullptr, pointerStart_);
  // Every OnDrag computes from these starting points and not from the last position, so edge
  // corrections do not add up over a drag.
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !Live()) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, nullptr, local)) return;
  Bounds b = ComputeBounds();
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(b, position - content->anchoredPosition());
  // Puts the content at the edge first; elastic movement then gives back part of the overshoot.
  // Pulled 100 too far in a 200 view, the offset is -100 and the content ends about 43 past the
  // edge.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!Live()) return;
  Vector2 delta = e.scrollDelta;
  // Wheel away from the user shows what is above: the content moves down.
  delta.y *= -1;
  if (vertical && !horizontal) {
    // With a single scroll axis the larger wheel component drives it, so a sideways wheel also
    // scrolls a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped)
    position += CalculateOffset(ComputeBounds(), position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
  scrolling_ = true;
}

}  // namespace engine
