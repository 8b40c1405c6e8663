#pragma once
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

// Something that tells a parent layout how big it wants to be. A negative value means "no opinion".
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Bottom-up steps before the parents read the sizes; they run for elements that are also layout
  // controllers (the groups).
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  // Among the elements of one object the highest priority with an opinion wins.
  virtual int layoutPriority() const { return 0; }
};

// Something that places children (layout groups) or sizes its own rectangle (fitters). force: write
// even when the result equals the last written one.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal(bool force) = 0;
  virtual void SetLayoutVertical(bool force) = 0;
  virtual bool isSelfController() const { return false; }
};

// Overrides the sizes the layout would take from the object's other components.
class LayoutElement : public UIBehaviour, public ILayoutElement {
 public:
  bool ignoreLayout = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int priority = 1;

  void setMinWidth(float v) { minWidth_ = v; }
  void setMinHeight(float v) { minHeight_ = v; }
  void setPreferredWidth(float v) { preferredWidth_ = v; }
  void setPreferredHeight(float v) { preferredHeight_ = v; }
  void setFlexibleWidth(float v) { flexibleWidth_ = v; }
  void setFlexibleHeight(float v) { flexibleHeight_ = v; }

  float minWidth() const override { return minWidth_; }
  float preferredWidth() const override { return preferredWidth_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return priority; }
};

namespace LayoutUtility {
// Axis 0 is horizontal, 1 vertical. Preferred is never below min.
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
inline float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
inline float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
inline float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
inline float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
inline float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
inline float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }
// Whether a layout group leaves this child out.
bool IgnoresLayout(const RectTransform& rect);
}  // namespace LayoutUtility

// Layouts run in every canvas update and write only what changed; this runs one at once.
class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  // Layout already runs every canvas update; kept so calling code reads naturally.
  static void MarkLayoutForRebuild(RectTransform&) {}
  // The layout pass over nodes gathered parents-first.
  static void Rebuild(const std::vector<RectTransform*>& nodes, bool force);
  // Active rectangles of the subtree, parents first.
  static void Gather(RectTransform& root, std::vector<RectTransform*>& out);
};

}  // namespace engine
