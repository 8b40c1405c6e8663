/*
 * Keeps the state of a snapping carousel around one list of item handles, in which an item's index
 * is its place in the list. The engine calls in through the overridden start, frame, layout and
 * drag methods, while other code steers by index, by name or by a component on the item. Those
 * searches end in an index: ScrollToByComponent looks one up and passes it to ScrollToIndex, and
 * Next and Prev step from the stored currentIndex into SetIndex. The stored index is separate from
 * the centred one, which CenteredItem asks GetCenteredIndex for and turns into a rectangle.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/life.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {
class GridLayoutGroup;
class LayoutElement;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// A horizontal carousel over a scroll view that always comes to rest with one item centred. Items
// are the active rectangles among the content's direct children; two invisible spacers let the end
// items reach the centre. Its set-up runs at the start step, once every object of the scene (the
// content's layout included) is live and the components that listen to it have subscribed.
class HorizontalSnapScroll : public engine::UIBehaviour,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
 public:
  static constexpr const char* LeftSpacerName = "_SnapLeftSpacer";
  static constexpr const char* RightSpacerName = "_SnapRightSpacer";

  float swipeDeadzonePx = 40;
  bool advanceOnDeadzoneDuringDrag = false;
  bool centerWinsOnEnd = true;
  engine::Handle<engine::ScrollRect> scrollRect;
  engine::Handle<engine::RectTransform> viewport;
  engine::Handle<engine::RectTransform> content;
  engine::Handle<engine::GridLayoutGroup> grid;
  float snapSpeed = 10;
  float snapWhenVelocityBelow = 200;
  bool snapWhileDragging = false;
  int startIndex = 0;
  bool loop = false;
  bool clampToBounds = true;
  bool freezeInertiaWhileSnapping = true;
  bool useUnrestrictedWhileSnapping = true;
  float settleEpsilon = 0.5f;
  bool useEdgeSpacers = true;
  bool autoCenterEdges = true;
  float extraLeftSpacing = 0;
  float extraRightSpacing = 0;
  engine::Handle<engine::RectTransform> sampleItem;
  // Carries the index alone. CenteredIndexChanged is a separate event that adds the item and a
  // flag, so a listener added to one is not added to the other.
  engine::UiEvent<int> onCenteredIndexChanged;
  bool firePreviewWhileDragging = false;
  float previewMinVelocity = 150;
  bool inputBlocked = false;
  float nearThresholdPx = 80;
  engine::UiEvent<int, float> onCenterPreviewChanged;

  // (index, item, isInAwake): after a jump (true) or once a snap settled (false).
  engine::UiEvent<int, engine::RectTransform*, bool> CenteredIndexChanged;
  // (index, item, |offset|, isInAwake): the nearest item changed while previews fire.
  engine::UiEvent<int, engine::RectTransform*, float, bool> CenterPreviewChanged;

  int ExecutionOrder() const override { return 1000; }
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnRectTransformDimensionsChange() override;
  void OnTransformChildrenChanged() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void SetIndex(int index);
  // Steps from the stored index and checks no range itself: with five items and currentIndex 4 it
  // passes 5 to SetIndex, just as Prev passes -1 from index 0.
  void Next() { SetIndex(currentIndex + 1); }
  void Prev() { SetIndex(currentIndex - 1); }
  void ScrollToIndex(int idx, bool animated);
  void JumpToIndex(int index);
  int ClampIndex(int idx) const;
  void BlockInput();
  void EnableInput();
  int GetCenteredIndex() const;
  int CenteredIndex() const { return GetCenteredIndex(); }
  void RefreshItemsAndLayout();

  // Returns the stored index without measuring anything. CenteredIndex goes through
  // GetCenteredIndex instead, so code that needs the item now in the middle should not use this
  // one.
  int CurrentIndex() const { return currentIndex; }
  // Counts the entries of the list, including a handle whose rectangle has since been destroyed. A
  // valid index therefore does not promise a live item.
  int ItemCount() const { return static_cast<int>(items.size()); }
  bool hasGrid() const { return static_cast<bool>(grid); }
  bool isSnapping() const { return snapping; }
  bool isDragging() const { return dragging; }
  float targetPosition() const { return targetX; }
  // The result is a raw pointer that may be null, so test it before use and do not keep it across
  // frames.
  engine::RectTransform* CenteredItem() const { return GetItemAt(GetCenteredIndex()); }
  engine::RectTransform* GetItemAt(int idx) const;
  float GetSignedCenterOffsetPx(const engine::RectTransform& item) const;
  bool IsIndexNearCenter(int idx) const;
  std::vector<int> GetKNearestIndicesToCenter(int k) const;
  int FindIndexByName(const std::string& name, bool contains) const;
  bool ScrollToByName(const std::string& name, bool contains, bool animated);
  // Scans from index 0 and stops at the first match, so if items 1 and 3 both satisfy the
  // predicate the answer is 1. Dead handles and items without a T are passed over but keep their
  // index. The predicate takes a T by reference because it is called only after the pointer was
  // found non-null.
  template <class T, class Pred>
  int FindIndexByComponent(Pred predicate) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (auto* item = items[i].Get())
        if (T* t = item->gameObject().template GetComponent<T>(); t && predicate(*t)) return static_cast<int>(i);
    // No item can have index -1, so callers test for a result of zero or more.
    return -1;
  }
  template <class T, class Pred>
  bool ScrollToByComponent(Pred predicate, bool animated) {
    int i = FindIndexByComponent<T>(predicate);
    // Index 0 is a valid match, hence the comparison with zero instead of a plain truth test. The
    // returned bool tells that a match was found, not that an animated scroll has arrived.
    if (i >= 0) ScrollToIndex(i, animated);
    return i >= 0;
  }
  void SetStartIndex(int idx, bool jumpNow);
  float ClampTargetToBounds(float desiredX) const;
  // Hands out the list itself and not a copy, so iterators held by a caller become invalid when
  // the list is rebuilt.
  const std::vector<engine::Handle<engine::RectTransform>>& Items() const { return items; }
  engine::RectTransform* LeftSpacer() const { return leftSpacerRT.Get(); }
  engine::RectTransform* RightSpacer() const { return rightSpacerRT.Get(); }

 private:
  void EnsureSpacers();
  void EnsureSpacer(bool left);
  void RebuildItems();
  void ResizeSpacers();
  // The distance is an optional second result; a caller that wants just the index leaves the
  // pointer null.
  int NearestIndex(float* absOffset = nullptr) const;
  float TargetFor(int index) const;
  void BeginSnapIfNeeded();
  void AbandonSnap();
  void EndSnap();
  void StepEase(float dt);
  void RaiseCentered(int idx, bool isInAwake);
  void RaisePreview(int idx, float absOffset);
  float ContentX() const;
  void SetContentX(float x);
  float HorizontalSpeed() const;

  std::vector<engine::Handle<engine::RectTransform>> items;
  int currentIndex = 0;
  float targetX = 0;
  bool dragging = false;
  bool snapping = false;
  int dragStartNearestIndex = 0;
  float dragStartPointerX = 0;
  bool deadzoneConsumedThisDrag = false;
  bool prevInertia = true;
  engine::ScrollRect::MovementType prevMovementType = engine::ScrollRect::MovementType::Elastic;
  // Starts at -1, which equals no item's index, so even item 0 differs from it at first.
  int lastNotifiedIndex = -1;
  int lastPreviewIndex = -1;
  engine::Handle<engine::RectTransform> leftSpacerRT, rightSpacerRT;
  engine::Handle<engine::LayoutElement> leftSpacerLE, rightSpacerLE;
  bool awoken = false;
};

}  // namespace Quorvane
