/*
 * Turns anchors, pivot, anchored position and size delta into the transform's local x and y. Sizes
 * are computed on demand up the parent chain, ending at a root whose size is set by DriveAsRoot,
 * while positions are written downwards by Place and PlaceChildren. The last written x and y are
 * remembered, so a differing local position is recognised as a move by other code and can be
 * adopted. Setters that affect size, anchors or pivot run through Change, which adopts the
 * children's moves before the geometry shifts. The component lists used by the UI code are cached
 * here as well.
 */
#include "engine/ui/rect_transform.h"

#include <functional>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"

namespace engine {

namespace {
RectTransform* RectOf(Transform* t) { return t ? t->gameObject().GetComponent<RectTransform>() : nullptr; }
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

void UIBehaviour::Awake() { EnsureRectTransform(gameObject()); }

RectTransform& UIBehaviour::rectTransform() const { return EnsureRectTransform(gameObject()); }

RectTransform& EnsureRectTransform(Object& o) {
  if (auto* rt = o.GetComponent<RectTransform>()) return *rt;
  return o.AddComponent<RectTransform>();
}

RectTransform& CreateUiObject(World& world, std::string name, RectTransform* parent) {
  Object& o = world.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  return EnsureRectTransform(o);
}

// ---- geometry ----

RectTransform* RectTransform::parentRect() const {
  // The layout asks this many times a frame; a parent's rectangle stays while both live on.
  Transform* parent = transform().parent();
  // The handle guards against a destroyed parent whose address was reused. A null result is looked
  // up again on each call, so a RectTransform added to the parent later is found.
  if (parent && parent == parentFor_)
    if (RectTransform* kept = parentRect_.Get(); kept && !kept->isDestroying()) return kept;
  RectTransform* found = RectOf(parent);
  parentFor_ = parent;
  parentRect_ = Handle<RectTransform>(found);
  return found;
}

Vector2 RectTransform::ParentSize() const {
  RectTransform* p = parentRect();
  return p ? p->size() : Vector2{};
}

Vector2 RectTransform::size() const {
  if (root_) return rootSize_;
  Vector2 ps = ParentSize();
  // With a parent 800 wide, anchors 0 to 1 and a delta of -20 give 780. Coinciding anchors leave
  // the delta alone as the size.
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return {};
  Rect pr = p->rect();
  // The reference is the point between the two anchors at the pivot's fraction, in the parent's
  // pivot-relative space. For a parent 800 wide with pivot 0.5, anchors at 0 give -400 + 0 = -400.
  Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Vector2 RectTransform::anchoredPosition() const {
  if (root_ || !written_) return anchoredPosition_;
  Vector3 lp = transform().localPosition();
  // An untouched transform returns the stored value, free of rounding. Otherwise the position is
  // derived from the move, without storing it.
  if (Same({lp.x, lp.y}, written_xy_)) return anchoredPosition_;
  return Vector2{lp.x, lp.y} - AnchorReference();
}

Vector2 RectTransform::offsetMin() const {
  // An anchored position of 10 with delta 100 and pivot 0.5 gives -40 here and 60 in offsetMax.
  return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // The matrix is only as fresh as the last placement, so this const query may write to the
  // transforms of this rectangle and its ancestors.
  const_cast<RectTransform*>(this)->ForceUpdateRectTransforms();
  auto c = GetLocalCorners();
  Matrix4x4 m = transform().localToWorldMatrix();
  for (auto& p : c) p = m.MultiplyPoint3x4(p);
  return c;
}

void RectTransform::GetWorldCorners(Vector3 (&out)[4]) const {
  auto c = GetWorldCorners();
  for (int i = 0; i < 4; ++i) out[i] = c[i];
}

// ---- placement ----

void RectTransform::Place(bool adopt) {
  // A root gets its position from DriveAsRoot; its anchors play no part.
  if (root_) return;
  Vector2 ref = AnchorReference();
  Vector3 lp = transform().localPosition();
  // Before the first write there is nothing to compare with, so the stored position wins. Without
  // adopt, it also overwrites any outside move.
  if (adopt && written_ && !Same({lp.x, lp.y}, written_xy_)) {
    anchoredPosition_ = Vector2{lp.x, lp.y} - ref;
  } else {
    Vector2 want = ref + anchoredPosition_;
    if (!Same({lp.x, lp.y}, want)) {
      lp.x = want.x;
      lp.y = want.y;
      transform().setLocalPosition(lp);
    }
  }
  written_ = true;
  // lp now holds either the adopted or the written position, so the next call sees no outside
  // move.
  written_xy_ = {lp.x, lp.y};
}

void RectTransform::PlaceChildren(bool adopt) {
  for (Transform* c : transform().children()) {
    RectTransform* rt = RectOf(c);
    // A child without a rectangle is skipped along with everything below it.
    if (!rt) continue;
    rt->Place(adopt);
    // Only stretched children change size with their parent.
    if (!Same(rt->anchorMin_, rt->anchorMax_)) rt->PlaceChildren(adopt);
  }
}

template <class F>
void RectTransform::Change(F&& change) {
  // Children's moves must be read against the old geometry. Say a parent of width 100 and pivot
  // 0.5 has a child anchored at its right edge, moved by other code to x 40: the reference is 50,
  // so -10 is adopted. After widening to 200 the reference is 100 and the child lands at 90.
  // Adopting afterwards would store -60 and leave it at 40.
  PlaceChildren(true);
  change();
  Place(false);
  PlaceChildren(false);
}

void RectTransform::Sync() { Place(true); }

void RectTransform::ForceUpdateRectTransforms() {
  // Ancestors go first, so that a root canvas has its current size before anything below is
  // computed from it.
  if (RectTransform* p = parentRect()) {
    p->ForceUpdateRectTransforms();
  } else if (Canvas* c = parts().canvas; c && c->isActiveAndEnabled() && c->isRootCanvas()) {
    world().Service<CanvasSystem>().PlaceRoot(*c);
    return;
  }
  Place(true);
}

void RectTransform::DriveAsRoot(Vector2 size, Vector2 center, float scale) {
  // The first call counts as a resize even at an equal size, because until then the size came from
  // the anchors and delta. As in Change, children are adopted before the switch and placed after
  // it. Position and scale alone leave the children's local placement valid.
  bool resized = !root_ || !Same(size, rootSize_);
  if (resized) PlaceChildren(true);
  root_ = true;
  rootSize_ = size;
  Vector3 lp = transform().localPosition();
  if (lp.x != center.x || lp.y != center.y) transform().setLocalPosition({center.x, center.y, lp.z});
  Vector3 ls = transform().localScale();
  if (ls.x != scale || ls.y != scale) transform().setLocalScale({scale, scale, ls.z});
  if (resized) PlaceChildren(false);
}

void RectTransform::setAnchorMin(Vector2 v) {
  if (Same(v, anchorMin_)) return;
  Change([&] { anchorMin_ = v; });
}

void RectTransform::setAnchorMax(Vector2 v) {
  if (Same(v, anchorMax_)) return;
  Change([&] { anchorMax_ = v; });
}

void RectTransform::setAnchors(Vector2 min, Vector2 max) {
  if (Same(min, anchorMin_) && Same(max, anchorMax_)) return;
  // Setting both anchors in one change places the children once, with no half-changed state
  // between.
  Change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}

void RectTransform::setPivot(Vector2 v) {
  if (Same(v, pivot_)) return;
  Change([&] { pivot_ = v; });
}

void RectTransform::setSizeDelta(Vector2 v) {
  if (Same(v, sizeDelta_)) return;
  Change([&] { sizeDelta_ = v; });
}

void RectTransform::setAnchoredPosition(Vector2 v) {
  // There is no equality check, because the stored value can match while other code has moved the
  // transform; this call puts it back. The size is unchanged, so the children need no placement.
  anchoredPosition_ = v;
  Place(false);
}

void RectTransform::setOffsetMin(Vector2 v) {
  // Moves the lower-left corner and holds the upper-right one. Going from -40 to -20 with delta
  // 100, pivot 0.5 and position 10 gives delta 80 and position 20, so offsetMax stays 60.
  Vector2 d = v - offsetMin();
  Vector2 ap = anchoredPosition() + Vector2::Scale(d, Vector2::One() - pivot_);
  Change([&] {
    sizeDelta_ -= d;
    anchoredPosition_ = ap;
  });
}

void RectTransform::setOffsetMax(Vector2 v) {
  // The mirror case: growth is added to the delta, and the pivot moves by its own fraction of it,
  // which holds the lower-left corner.
  Vector2 d = v - offsetMax();
  Vector2 ap = anchoredPosition() + Vector2::Scale(d, pivot_);
  Change([&] {
    sizeDelta_ += d;
    anchoredPosition_ = ap;
  });
}

// max is an offset from the upper-right corner, so an inset there is negative: 10 and -10 in a
// parent 800 wide give 780.
void RectTransform::Stretch(Vector2 min, Vector2 max) {
  setAnchors({0, 0}, {1, 1});
  setOffsetMin(min);
  setOffsetMax(max);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  int i = static_cast<int>(axis);
  // Solves size() for the delta: 300 wanted in a parent 800 wide with anchors 0 to 1 stores -500.
  // A later change of the parent's size still changes the result.
  Vector2 ps = ParentSize();
  Vector2 sd = sizeDelta_;
  if (i == 0)
    sd.x = s - ps.x * (anchorMax_.x - anchorMin_.x);
  else
    sd.y = s - ps.y * (anchorMax_.y - anchorMin_.y);
  setSizeDelta(sd);
}

int RectTransform::GetSiblingIndex() const { return transform().GetSiblingIndex(); }
void RectTransform::SetSiblingIndex(int i) { transform().SetSiblingIndex(i); }
void RectTransform::SetAsFirstSibling() { transform().SetAsFirstSibling(); }
void RectTransform::SetAsLastSibling() { transform().SetAsLastSibling(); }

// ---- parts ----

const UiParts& RectTransform::parts() const {
  // Same count and the same last component, still in the same life: nothing was added or removed.
  const auto& comps = gameObject().components();
  const Component* backPtr = comps.empty() ? nullptr : comps.back().get();
  if (comps.size() == partsCount_ && backPtr == partsBackPtr_ && (!backPtr || partsBack_.Valid())) return parts_;
  partsCount_ = comps.size();
  partsBackPtr_ = backPtr;
  partsBack_ = backPtr ? backPtr->Life() : LifeRef{};
  parts_ = UiParts{};
  // Controllers that are not self controllers wait here and are appended last, so a walk in list
  // order resizes the rectangle before a group places children in it.
  std::vector<UiParts::Part<ILayoutController>> others;
  for (auto& c : comps) {
    Component* p = c.get();
    if (auto* b = dynamic_cast<UIBehaviour*>(p)) parts_.behaviours.push_back(b);
    if (auto* g = dynamic_cast<Graphic*>(p)) parts_.graphics.push_back(g);
    auto* l = dynamic_cast<ILayoutController*>(p);
    if (auto* e = dynamic_cast<ILayoutElement*>(p)) {
      parts_.layoutElements.push_back({e, p});
      // Being both element and controller marks a layout group; a ContentSizeFitter is no element
      // and stays out.
      if (l) parts_.layoutCalculators.push_back({e, p});
    }
    if (l) (l->isSelfController() ? parts_.layoutControllers : others).push_back({l, p});
    // For the single pointers, the first match in component order wins.
    if (auto* g = dynamic_cast<CanvasGroup*>(p); g && !parts_.group) parts_.group = g;
    if (auto* cv = dynamic_cast<Canvas*>(p); cv && !parts_.canvas) parts_.canvas = cv;
    if (auto* m = dynamic_cast<Mask*>(p); m && !parts_.mask) parts_.mask = m;
    if (auto* m = dynamic_cast<RectMask2D*>(p); m && !parts_.rectMask) parts_.rectMask = m;
    if (auto* b = dynamic_cast<Button*>(p); b && !parts_.button) parts_.button = b;
  }
  parts_.layoutControllers.insert(parts_.layoutControllers.end(), others.begin(), others.end());
  return parts_;
}

}  // namespace engine
