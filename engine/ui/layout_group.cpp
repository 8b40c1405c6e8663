/*
 * Measures and places UI children in rows, columns and grids, and resizes a rectangle to fit its
 * content. Each axis takes two steps: a calculate pass stores min, preferred and flexible totals,
 * then a set pass combines them with the rectangle's current size to place the children. The
 * horizontal calculate pass has to run first, because it gathers the child list that the later
 * passes walk. Widths should be applied before the vertical calculate pass, since a flexible grid
 * derives its row count from its current width.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {
float Comp(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
// Clamp that prefers the lower bound when the bounds cross.
float ClampLow(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// ---- LayoutGroup ----

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // The list holds raw pointers until the next horizontal calculate pass, so a child destroyed in
  // between must not be reached through it.
  children_.clear();
  for (Transform* t : transform().children()) {
    if (!t->gameObject().activeInHierarchy()) continue;
    auto* rt = t->gameObject().GetComponent<RectTransform>();
    if (rt && !LayoutUtility::IgnoresLayout(*rt)) children_.push_back(rt);
  }
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  return axis == 0 ? AnchorX(childAlignment) : AnchorFromTop(childAlignment);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  float available = Comp(rectTransform().size(), axis);
  // With width 200, padding 10 on both sides and 100 required, the surplus is 80, and an alignment
  // of 0.5 starts at 10 + 40 = 50. A negative surplus is kept, so overflowing content with a
  // nonzero alignment starts before the padding edge.
  float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, std::optional<float> size, bool force) {
  float s = size ? *size : Comp(child.sizeDelta(), axis);
  auto& d = child.driven[axis];
  bool anchored = child.anchorMin() == Vector2{0, 1} && child.anchorMax() == Vector2{0, 1};
  // The comparison is with the values last written, not with the child's present position or size,
  // so an outside move survives until the computed result changes or force is set. The anchors are
  // read live, so changing them triggers a rewrite.
  if (!force && anchored && d.valid && d.pos == pos && d.size == s) return;
  d = {true, pos, s};
  // With both anchors on one point the parent's size drops out of the child's size, and sizeDelta
  // becomes the actual size.
  child.setAnchors({0, 1}, {0, 1});
  if (size) {
    Vector2 sd = child.sizeDelta();
    (axis == 0 ? sd.x : sd.y) = *size;
    child.setSizeDelta(sd);
  }
  Vector2 ap = child.anchoredPosition();
  // pos is the near edge, while the anchored position locates the pivot. On x, pos 10 and size 100
  // with pivot 0.5 give 60. The y axis points up, so pos 10 and size 40 give -10 - 20 = -30.
  if (axis == 0)
    ap.x = pos + s * child.pivot().x;
  else
    ap.y = -pos - s * (1 - child.pivot().y);
  child.setAnchoredPosition(ap);
}

// ---- horizontal and vertical ----

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control, bool expand,
                                                 float& min, float& pref, float& flex) const {
  // An uncontrolled child counts with the size it already has, as both min and preferred, so its
  // own layout values are not consulted.
  if (!control) {
    min = Comp(child.sizeDelta(), axis);
    pref = min;
    flex = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    pref = LayoutUtility::GetPreferredSize(child, axis);
    flex = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // This applies to uncontrolled children too: their cell grows, but the child keeps its size and
  // is aligned inside the cell.
  if (expand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float padding_ = axis == 0 ? padding.horizontal() : padding.vertical();
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = padding_, totalPref = padding_, totalFlex = 0;
  // True when the axis runs across the stacking direction: x for a vertical group, y for a
  // horizontal one.
  bool alongOther = isVertical ^ (axis == 1);
  for (RectTransform* child : children_) {
    float min, pref, flex;
    ChildSizes(*child, axis, control, expand, min, pref, flex);
    // Across the stack the largest child decides. Along it, sizes and flexible weights add up.
    if (alongOther) {
      totalMin = std::max(min + padding_, totalMin);
      totalPref = std::max(pref + padding_, totalPref);
      totalFlex = std::max(flex, totalFlex);
    } else {
      totalMin += min + spacing;
      totalPref += pref + spacing;
      totalFlex += flex;
    }
  }
  // The loop added one gap per child, but there is one gap fewer than children: three children of
  // 50 with spacing 10 sum to 180, and the right total is 170.
  if (!alongOther && !children_.empty()) {
    totalMin -= spacing;
    totalPref -= spacing;
  }
  // A child may report a preferred size below its min, and the interpolation in
  // SetChildrenAlongAxis needs preferred to be at least min.
  totalPref = std::max(totalMin, totalPref);
  SetLayoutInputForAxis(totalMin, totalPref, totalFlex, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical, bool force) {
  float size = Comp(rectTransform().size(), axis);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = GetAlignmentOnAxis(axis);
  float padding_ = axis == 0 ? padding.horizontal() : padding.vertical();
  bool alongOther = isVertical ^ (axis == 1);
  int n = static_cast<int>(children_.size());
  // Reversal only changes the order of the walk; children_ itself stays in child order.
  auto childAt = [&](int i) -> RectTransform& { return *children_[reverseArrangement ? n - 1 - i : i]; };

  if (alongOther) {
    float inner = size - padding_;
    for (int i = 0; i < n; ++i) {
      RectTransform& child = childAt(i);
      float min, pref, flex;
      ChildSizes(child, axis, control, expand, min, pref, flex);
      // With size 200 and inner 180, a child of min 50 and preferred 100 gets 100, or 180 if it is
      // flexible. A min of 220 wins over both and overflows. The bounds can cross here, which
      // std::clamp does not allow.
      float required = ClampLow(inner, min, flex > 0 ? size : pref);
      float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required, force);
      } else {
        float offsetInCell = (required - Comp(child.sizeDelta(), axis)) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell, std::nullopt, force);
      }
    }
    return;
  }

  float pos = axis == 0 ? padding.left : padding.top;
  float flexMultiplier = 0;
  float surplus = size - totalPreferred_[axis];
  // Spare room goes to flexible children, or shifts the whole block by the alignment if there are
  // none. The stored total includes padding, which GetStartOffset adds again, so it is taken off
  // first. With 100 spare and a flexible total of 2, each unit of weight gets 50.
  if (surplus > 0) {
    if (totalFlexible_[axis] == 0)
      pos = GetStartOffset(axis, totalPreferred_[axis] - padding_);
    else
      flexMultiplier = surplus / totalFlexible_[axis];
  }
  // Between the two totals, all children sit at the same fraction of their own range: size 150
  // between 100 and 200 gives 0.5, so a child of min 40 and preferred 80 gets 60. Below the min
  // total the fraction stays 0 and the content overflows. Equal totals skip the division by zero.
  float minMaxLerp = 0;
  if (totalMin_[axis] != totalPreferred_[axis])
    minMaxLerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.0f, 1.0f);
  for (int i = 0; i < n; ++i) {
    RectTransform& child = childAt(i);
    float min, pref, flex;
    ChildSizes(child, axis, control, expand, min, pref, flex);
    float childSize = min + (pref - min) * minMaxLerp + flex * flexMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize, force);
    } else {
      float offsetInCell = (childSize - Comp(child.sizeDelta(), axis)) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell, std::nullopt, force);
    }
    // Advances by the cell, not by the child's own size, so uncontrolled children keep the
    // computed spacing.
    pos += childSize + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The child list must be rebuilt before CalcAlongAxis reads it; the vertical calculate pass
  // reuses it.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

// ---- grid ----

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int n = static_cast<int>(children_.size());
  int minColumns = 1, preferredColumns;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount;
  } else if (constraint == Constraint::FixedRowCount) {
    // Taking off 0.001 keeps float error in an exact division from adding a column: 6 children in
    // 3 rows give 2, and 7 give 3.
    minColumns = preferredColumns = static_cast<int>(std::ceil(n / static_cast<float>(constraintCount) - 0.001f));
  } else {
    // Aims for a roughly square grid: 10 children prefer 4 columns, while the min stays at one.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
                        padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int n = static_cast<int>(children_.size());
  int minRows;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(constraintCount) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = constraintCount;
  } else {
    // Adding one spacing accounts for the last column having no gap after it, and 0.001 keeps an
    // exact fit from rounding down. Width 320 with cells of 100 and spacing 10 gives 330 / 110 = 3
    // columns, so 10 children need 4 rows.
    float width = rectTransform().size().x;
    int cellCountX = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                             (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellCountX)));
  }
  float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal(bool force) {
  // Sizes first; positions come with the vertical pass, when both counts are known.
  for (RectTransform* child : children_) {
    // Unlike SetChildAlongAxis, this checks the live size, so a cell resized by other code is put
    // back on the next pass.
    if (!force && child->sizeDelta() == cellSize && child->anchorMin() == Vector2{0, 1} &&
        child->anchorMax() == Vector2{0, 1})
      continue;
    child->setAnchors({0, 1}, {0, 1});
    child->setSizeDelta(cellSize);
  }
}

void GridLayoutGroup::SetLayoutVertical(bool force) {
  int n = static_cast<int>(children_.size());
  // The clamps below use n as their upper bound, which must not fall under 1.
  if (n == 0) return;
  Vector2 size = rectTransform().size();
  int cellCountX = 1, cellCountY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = std::max(1, constraintCount);
    if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = std::max(1, constraintCount);
    if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
  } else {
    auto fit = [](float avail, float cell, float gap) {
      // Cells that take up no room fit without limit; the early return avoids dividing by zero,
      // and the clamps below cut the count down to n.
      if (cell + gap <= 0) return INT_MAX;
      return std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
    };
    cellCountX = fit(size.x - padding.horizontal(), cellSize.x, spacing.x);
    cellCountY = fit(size.y - padding.vertical(), cellSize.y, spacing.y);
  }
  // Relies on the order of the Corner values: odd ones are on the right, and the last two are at
  // the bottom.
  int cornerX = static_cast<int>(startCorner) % 2;
  int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == StartAxis::Horizontal) {
    perMainAxis = cellCountX;
    // Only occupied columns and rows count for alignment: 3 children in room for 5 by 4, filled
    // horizontally, make a block of 3 by 1.
    actualX = std::clamp(cellCountX, 1, n);
    actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMainAxis))));
  } else {
    perMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, n);
    actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMainAxis))));
  }
  Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
  Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == StartAxis::Horizontal) {
      px = i % perMainAxis;
      py = i / perMainAxis;
    } else {
      px = i / perMainAxis;
      py = i % perMainAxis;
    }
    // Mirrors the index within the block: with 3 columns, index 0 becomes 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(*children_[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x, force);
    SetChildAlongAxis(*children_[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y, force);
  }
}

// ---- fitter ----

void ContentSizeFitter::Fit(int axis, bool force) {
  FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  RectTransform& rt = rectTransform();
  float want = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  // Compares with the actual size, so an outside resize is undone on the next pass.
  if (!force && Comp(rt.size(), axis) == want) return;
  rt.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, want);
}

}  // namespace engine
