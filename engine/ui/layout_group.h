#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/ui/layout.h"
#include "engine/ui/ui_types.h"

namespace engine {

// Base of the layouts that place their active children (those not ignoring layout), in child order.
// Placed children get their anchors at the parent's upper-left corner.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }

  const std::vector<RectTransform*>& rectChildren() const { return children_; }

 protected:
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  // Places child at pos from the parent's left (axis 0) or top (axis 1); sets its size when given.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, std::optional<float> size, bool force);

  std::vector<RectTransform*> children_;
  std::array<float, 2> totalMin_{}, totalPreferred_{}, totalFlexible_{};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool childControlWidth = true, childControlHeight = true;
  bool reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical, bool force);

 private:
  void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& pref, float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal(bool force) override { SetChildrenAlongAxis(0, false, force); }
  void SetLayoutVertical(bool force) override { SetChildrenAlongAxis(1, false, force); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal(bool force) override { SetChildrenAlongAxis(0, true, force); }
  void SetLayoutVertical(bool force) override { SetChildrenAlongAxis(1, true, force); }
};

// Cells of one size in rows (or columns), optionally a fixed count of columns or rows.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal(bool force) override;
  void SetLayoutVertical(bool force) override;
};

// Sizes its own rectangle to the min or preferred size of its content (a layout group on the object).
class ContentSizeFitter : public UIBehaviour, public ILayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal(bool force) override { Fit(0, force); }
  void SetLayoutVertical(bool force) override { Fit(1, force); }
  bool isSelfController() const override { return true; }

 private:
  void Fit(int axis, bool force);
};

}  // namespace engine
