/*
 * Moves a scroll view's content so that one item comes to rest at the viewport's centre. Start
 * gathers the items, sizes optional edge spacers and jumps to the saved index. After that, drags,
 * swipes and direct calls choose currentIndex, BeginSnapIfNeeded turns it into a content position,
 * and LateUpdate eases towards it until EndSnap. A snap may override the scroll view's inertia and
 * movement type, which EndSnap or AbandonSnap must give back. Listeners hear of a centred or
 * previewed item only when its index differs from the last one reported.
 */
#include "Menu/Common/HorizontalSnapScroll.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Core/LocalDB.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {

// A point of a rectangle (0..1 of its size) in the local space of another rectangle.
engine::Vector3 PointIn(const engine::RectTransform& of, engine::Vector2 at, const engine::RectTransform& space) {
  // Going through world space makes the result hold for rectangles with different parents, pivots
  // and scales.
  engine::Rect r = of.rect();
  engine::Vector3 world = of.transform().TransformPoint({r.x + r.width * at.x, r.y + r.height * at.y, 0});
  return space.transform().InverseTransformPoint(world);
}

}  // namespace

void HorizontalSnapScroll::Awake() {
  engine::UIBehaviour::Awake();
  // References that are already set win; only empty ones are filled from the scroll view.
  if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
  if (auto* sr = scrollRect.Get()) {
    if (!viewport) viewport = sr->viewport.Get() ? sr->viewport : engine::Handle<engine::RectTransform>(&sr->viewRect());
    if (!content) content = sr->content;
  }
}

void HorizontalSnapScroll::Start() {
  // Item positions come from the layout, so it has to be in place before the first jump.
  engine::Canvas::ForceUpdateCanvases(world());
  // Spacers come before RebuildItems, which recognises them by reference and leaves them out. They
  // are sized after it, since the width may be taken from the first item.
  if (useEdgeSpacers) EnsureSpacers();
  RebuildItems();
  const int n = ItemCount();
  const GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  // The inner max keeps the upper bound at 0 when there are no items; std::clamp needs its bounds
  // in order.
  currentIndex = std::clamp(data ? data->CurrentArenaIndex : 0, 0, std::max(n - 1, 0));
  if (useEdgeSpacers) ResizeSpacers();
  // Until this is set the resize and child callbacks return early, so creating the spacers above
  // does not set off rebuilds midway.
  awoken = true;
  JumpToIndex(currentIndex);
}

void HorizontalSnapScroll::EnsureSpacers() {
  EnsureSpacer(true);
  EnsureSpacer(false);
}

void HorizontalSnapScroll::EnsureSpacer(bool left) {
  engine::RectTransform* parent = content.Get();
  if (!parent) return;
  auto& rt = left ? leftSpacerRT : rightSpacerRT;
  auto& le = left ? leftSpacerLE : rightSpacerLE;
  if (rt) return;
  const char* name = left ? LeftSpacerName : RightSpacerName;
  engine::RectTransform* found = nullptr;
  // A child that already bears the name is adopted, so no second spacer is made beside it.
  for (engine::Transform* child : parent->transform().children())
    if (child->gameObject().name() == name) found = child->gameObject().GetComponent<engine::RectTransform>();
  if (!found) {
    found = &engine::CreateUiObject(world(), name, parent);
    if (left)
      found->SetAsFirstSibling();
    else
      found->SetAsLastSibling();
  }
  rt = found;
  auto* element = found->gameObject().GetComponent<engine::LayoutElement>();
  if (!element) element = &found->gameObject().AddComponent<engine::LayoutElement>();
  le = element;
  element->setFlexibleWidth(0);
  element->setMinWidth(0);
  // The spacers must never catch a drag or a tap meant for the cards.
  auto* group = found->gameObject().GetComponent<engine::CanvasGroup>();
  if (!group) group = &found->gameObject().AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;
  group->interactable = false;
  group->ignoreParentGroups = true;
}

void HorizontalSnapScroll::RebuildItems() {
  items.clear();
  engine::RectTransform* parent = content.Get();
  if (!parent) return;
  for (engine::Transform* child : parent->transform().children()) {
    engine::Object& o = child->gameObject();
    // Hidden items and those being destroyed get no index, so an index here is not a child
    // position.
    if (!o.activeInHierarchy() || o.isDestroying()) continue;
    auto* rt = o.GetComponent<engine::RectTransform>();
    if (!rt) continue;
    if (useEdgeSpacers && (rt == leftSpacerRT.Get() || rt == rightSpacerRT.Get())) continue;
    items.emplace_back(rt);
  }
}

void HorizontalSnapScroll::ResizeSpacers() {
  if (!useEdgeSpacers) return;
  if (!leftSpacerLE || !rightSpacerLE) EnsureSpacers();
  if (!leftSpacerLE || !rightSpacerLE) return;
  const float vw = viewport ? viewport->rect().width : 0;
  float w = 0;
  // The width comes from the first source present: the grid's cell, the sample item, then the
  // first item.
  if (grid)
    w = grid->cellSize.x;
  else if (sampleItem)
    w = sampleItem->rect().width;
  else if (!items.empty() && items.front())
    w = items.front()->rect().width;
  // Half the free width on each side lets the first and last items reach the centre: viewport 1000
  // and item 700 give 150. An item wider than the viewport gives 0.
  const float pad = autoCenterEdges && w > 0 && vw > 0 ? std::max(0.0f, (vw - w) / 2) : 0;
  leftSpacerLE->setMinWidth(std::max(0.0f, extraLeftSpacing + pad));
  rightSpacerLE->setMinWidth(std::max(0.0f, extraRightSpacing + pad));
  if (content) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  // The rebuild may have moved the items, so a running snap needs a fresh target.
  if (snapping) targetX = TargetFor(currentIndex);
}

void HorizontalSnapScroll::OnRectTransformDimensionsChange() {
  if (awoken) ResizeSpacers();
}

void HorizontalSnapScroll::OnTransformChildrenChanged() {
  if (!awoken) return;
  RebuildItems();
  ResizeSpacers();
}

void HorizontalSnapScroll::RefreshItemsAndLayout() {
  if (useEdgeSpacers) EnsureSpacers();
  RebuildItems();
  ResizeSpacers();
  // ResizeSpacers returns early when spacers are off; this refreshes the target in that case too.
  if (snapping) targetX = TargetFor(currentIndex);
}

float HorizontalSnapScroll::ContentX() const { return content ? content->anchoredPosition().x : 0; }

void HorizontalSnapScroll::SetContentX(float x) {
  if (content) content->setAnchoredPositionX(x);
}

float HorizontalSnapScroll::HorizontalSpeed() const {
  return scrollRect ? std::abs(scrollRect->velocity().x) : 0;
}

// Negative when the item lies left of the centre, positive when right, in the viewport's local
// units.
float HorizontalSnapScroll::GetSignedCenterOffsetPx(const engine::RectTransform& item) const {
  if (!viewport) return 0;
  // The viewport's own centre, so any pivot works (with a left pivot this is x minus half the width).
  engine::Rect v = viewport->rect();
  return PointIn(item, {0.5f, 0.5f}, *viewport).x - (v.x + v.width / 2);
}

// Only a strictly smaller distance replaces the best, so a tie goes to the lower index. With no
// items it reports index 0 and distance 0, so a caller must check for an empty list before using
// the index.
int HorizontalSnapScroll::NearestIndex(float* absOffset) const {
  int best = 0;
  float bestAbs = 0;
  bool any = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::RectTransform* item = items[i].Get();
    if (!item) continue;
    float d = std::abs(GetSignedCenterOffsetPx(*item));
    if (!any || d < bestAbs) {
      best = static_cast<int>(i);
      bestAbs = d;
      any = true;
    }
  }
  if (absOffset) *absOffset = bestAbs;
  return best;
}

int HorizontalSnapScroll::GetCenteredIndex() const { return NearestIndex(); }

float HorizontalSnapScroll::TargetFor(int index) const {
  // Returning the present position means staying put when there is nothing to aim at.
  if (items.empty() || !viewport || !content) return ContentX();
  const engine::RectTransform* item = items[static_cast<size_t>(std::clamp(index, 0, ItemCount() - 1))].Get();
  if (!item) return ContentX();
  // Adds the gap between the two centres to the present position. With the viewport's centre at
  // 500 and the item's at 800 in content space, and the content at -100, the target is 500 - 800 -
  // 100 = -400, a move of 300 to the left.
  float x = PointIn(*viewport, {0.5f, 0.5f}, *content).x - PointIn(*item, {0.5f, 0.5f}, *content).x + ContentX();
  return clampToBounds ? ClampTargetToBounds(x) : x;
}

float HorizontalSnapScroll::ClampTargetToBounds(float desiredX) const {
  if (!viewport || !content) return desiredX;
  engine::Rect c = content->rect();
  // These are the positions at which the left edges meet and the right edges meet. For a viewport
  // 1000 wide over unscaled content 3000 wide whose left edges meet at 0, they are 0 and -2000.
  // Content narrower than the viewport swaps their order, hence the min and max.
  float a = PointIn(*viewport, {0, 0.5f}, *content).x - c.xMin() + ContentX();
  float b = PointIn(*viewport, {1, 0.5f}, *content).x - c.xMax() + ContentX();
  float lo = std::min(a, b), hi = std::max(a, b);
  // Lower bound first, so an inverted range still gives one answer.
  return std::min(std::max(desiredX, lo), hi);
}

int HorizontalSnapScroll::ClampIndex(int idx) const {
  const int n = ItemCount();
  if (n == 0) return 0;
  // Adding n lifts a negative remainder into range: with 5 items, -1 gives (5 - 1) % 5 = 4, and 5
  // wraps to 0.
  if (loop) return (n + idx % n) % n;
  return std::clamp(idx, 0, n - 1);
}

void HorizontalSnapScroll::SetIndex(int index) {
  if (items.empty()) return;
  currentIndex = ClampIndex(index);
  // This only sets the target; LateUpdate does the moving.
  BeginSnapIfNeeded();
}

void HorizontalSnapScroll::ScrollToIndex(int idx, bool animated) {
  idx = ClampIndex(idx);
  if (animated)
    SetIndex(idx);
  else
    JumpToIndex(idx);
}

void HorizontalSnapScroll::JumpToIndex(int index) {
  targetX = TargetFor(index);
  SetContentX(targetX);
  // Left-over speed would carry the content off the position just set.
  if (scrollRect) scrollRect->StopMovement();
  AbandonSnap();
  // The nearest item is measured after the move, so when the target was clamped to the bounds the
  // reported index can differ from the one asked for. The isInAwake flag is true for any jump, not
  // just the one made in Start.
  RaiseCentered(NearestIndex(), true);
}

void HorizontalSnapScroll::SetStartIndex(int idx, bool jumpNow) {
  startIndex = currentIndex = ClampIndex(idx);
  if (jumpNow) JumpToIndex(currentIndex);
}

void HorizontalSnapScroll::BlockInput() {
  inputBlocked = true;
  if (scrollRect) scrollRect->setEnabled(false);
  // A finger held down as the carousel is blocked would never be let go: end its drag here and
  // settle, on the snap code already asked for or on the nearest item.
  if (dragging) {
    dragging = false;
    if (!snapping) {
      currentIndex = NearestIndex();
      BeginSnapIfNeeded();
    }
  }
}

void HorizontalSnapScroll::EnableInput() {
  inputBlocked = false;
  if (scrollRect) scrollRect->setEnabled(true);
}

void HorizontalSnapScroll::BeginSnapIfNeeded() {
  // Computed afresh on each call, so calling again during a snap redirects it. The caller must
  // have set currentIndex already.
  targetX = TargetFor(currentIndex);
  engine::ScrollRect* sr = scrollRect.Get();
  // Only the first of overlapping snaps records what the scroll view had, so the last one restores it.
  if (!snapping && sr) {
    prevInertia = sr->inertia;
    prevMovementType = sr->movementType;
  }
  if (sr && freezeInertiaWhileSnapping) {
    sr->inertia = false;
    sr->StopMovement();
  }
  if (sr && useUnrestrictedWhileSnapping) sr->movementType = engine::ScrollRect::MovementType::Unrestricted;
  // Set last, because the test above needs the old value to tell a first snap from an overlapping
  // one.
  snapping = true;
}

void HorizontalSnapScroll::AbandonSnap() {
  // The scroll view gets back what it had before the snap, as at a settled one, without the
  // centred message.
  if (snapping)
    if (engine::ScrollRect* sr = scrollRect.Get()) {
      if (useUnrestrictedWhileSnapping) sr->movementType = prevMovementType;
      if (freezeInertiaWhileSnapping) sr->inertia = prevInertia;
    }
  snapping = false;
}

void HorizontalSnapScroll::EndSnap() {
  snapping = false;
  if (engine::ScrollRect* sr = scrollRect.Get()) {
    sr->StopMovement();
    if (useUnrestrictedWhileSnapping) sr->movementType = prevMovementType;
    if (freezeInertiaWhileSnapping) sr->inertia = prevInertia;
  }
  // Listeners are told last, with the snap over and the settings restored, so one that starts
  // another snap records the real settings.
  RaiseCentered(NearestIndex(), false);
}

void HorizontalSnapScroll::StepEase(float dt) {
  float x = ContentX();
  // The share covered depends on elapsed time, not on the frame count: with snapSpeed 10, a step
  // of 0.1 seconds covers 1 - e^-1, about 63 percent, and so do two steps of 0.05.
  float k = std::clamp(1.0f - std::exp(-snapSpeed * dt), 0.0f, 1.0f);
  SetContentX(x + (targetX - x) * k);
}

void HorizontalSnapScroll::LateUpdate() {
  // Unscaled time keeps the carousel moving while the game's time scale is 0.
  const float dt = world().time().unscaledDeltaTime();
  // The speed test keeps previews coming while the content glides on after release.
  if (firePreviewWhileDragging && (dragging || HorizontalSpeed() >= previewMinVelocity)) {
    float absOffset = 0;
    int idx = NearestIndex(&absOffset);
    RaisePreview(idx, absOffset);
  }
  if (dragging) {
    if (snapWhileDragging) {
      currentIndex = NearestIndex();
      BeginSnapIfNeeded();
      StepEase(dt);
    }
    // Nothing settles while the finger is down. Unless snapWhileDragging is on, a snap begun by
    // OnDrag is not eased until the drag ends.
    return;
  }
  if (!snapping) {
    // Inertia runs on until it is slow enough. A carousel at rest also passes this point: it snaps
    // to the item it is on, settles and reports nothing, as the index is unchanged.
    if (HorizontalSpeed() >= snapWhenVelocityBelow) return;
    currentIndex = NearestIndex();
    BeginSnapIfNeeded();
  }
  StepEase(dt);
  // The ease only closes in on the target, so the last small distance is set outright.
  if (std::abs(ContentX() - targetX) < settleEpsilon) {
    SetContentX(targetX);
    EndSnap();
  }
}

void HorizontalSnapScroll::RaiseCentered(int idx, bool isInAwake) {
  if (items.empty()) return;
  idx = std::clamp(idx, 0, ItemCount() - 1);
  if (idx == lastNotifiedIndex) return;
  // Recorded before the calls, so a listener that leads back here with the same index does not set
  // off the messages again.
  lastNotifiedIndex = idx;
  onCenteredIndexChanged.Invoke(idx);
  CenteredIndexChanged.Invoke(idx, items[static_cast<size_t>(idx)].Get(), isInAwake);
}

void HorizontalSnapScroll::RaisePreview(int idx, float absOffset) {
  // Only a change of item is reported, so absOffset is the distance at that moment and is not sent
  // again as the item moves closer.
  if (idx == lastPreviewIndex || items.empty()) return;
  lastPreviewIndex = idx;
  onCenterPreviewChanged.Invoke(idx, absOffset);
  CenterPreviewChanged.Invoke(idx, items[static_cast<size_t>(idx)].Get(), absOffset, false);
}

void HorizontalSnapScroll::OnBeginDrag(engine::PointerEventData& e) {
  if (inputBlocked) return;
  dragging = true;
  AbandonSnap();
  // Comes after AbandonSnap, which may just have restored a saved value of false.
  if (freezeInertiaWhileSnapping && scrollRect) scrollRect->inertia = true;
  deadzoneConsumedThisDrag = false;
  // The item and pointer position at the start are what OnEndDrag measures the swipe against.
  dragStartNearestIndex = NearestIndex();
  dragStartPointerX = e.position.x;
}

void HorizontalSnapScroll::OnDrag(engine::PointerEventData& e) {
  if (inputBlocked || !advanceOnDeadzoneDuringDrag || deadzoneConsumedThisDrag) return;
  float dx = e.position.x - dragStartPointerX;
  if (std::abs(dx) < swipeDeadzonePx) return;
  SetIndex(dx > 0 ? currentIndex - 1 : currentIndex + 1);
  // Limits this to one step per drag, however far the pointer travels.
  deadzoneConsumedThisDrag = true;
}

void HorizontalSnapScroll::OnEndDrag(engine::PointerEventData& e) {
  if (inputBlocked) return;
  dragging = false;
  int m = NearestIndex();
  // If the drag itself has brought another item to the centre, that item wins; counting the swipe
  // as well could move on by one too many.
  if (centerWinsOnEnd && m != dragStartNearestIndex) {
    currentIndex = m;
    BeginSnapIfNeeded();
    return;
  }
  float dx = e.position.x - dragStartPointerX;
  // The step counts from the item at the start of the drag, not from currentIndex, so one already
  // taken in OnDrag is not added twice: from item 2, a swipe to the left leads to 3.
  if (std::abs(dx) >= swipeDeadzonePx) {
    // A swipe to the right brings in the previous item.
    SetIndex(dx > 0 ? dragStartNearestIndex - 1 : dragStartNearestIndex + 1);
  } else {
    // Too short for a swipe, so it settles on the nearest item.
    currentIndex = m;
    BeginSnapIfNeeded();
  }
}

engine::RectTransform* HorizontalSnapScroll::GetItemAt(int idx) const {
  // An index out of range gives null here, where SetIndex would clamp or wrap it.
  if (idx < 0 || idx >= ItemCount()) return nullptr;
  return items[static_cast<size_t>(idx)].Get();
}

bool HorizontalSnapScroll::IsIndexNearCenter(int idx) const {
  const engine::RectTransform* item = GetItemAt(idx);
  return item && std::abs(GetSignedCenterOffsetPx(*item)) <= nearThresholdPx;
}

std::vector<int> HorizontalSnapScroll::GetKNearestIndicesToCenter(int k) const {
  const int n = ItemCount();
  // At least one index is asked for; with no items, the resize below still brings the result down
  // to an empty list.
  k = std::clamp(k, 1, std::max(n, 1));
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<float> dist(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i)
    if (const auto* item = GetItemAt(i)) dist[static_cast<size_t>(i)] = std::abs(GetSignedCenterOffsetPx(*item));
  // A stable sort keeps items at equal distance in index order, in line with the tie rule of
  // NearestIndex.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return dist[static_cast<size_t>(a)] < dist[static_cast<size_t>(b)]; });
  order.resize(static_cast<size_t>(std::min(k, n)));
  return order;
}

int HorizontalSnapScroll::FindIndexByName(const std::string& name, bool contains) const {
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::RectTransform* item = items[i].Get();
    if (!item) continue;
    const std::string& n = item->gameObject().name();
    // The first match in item order is returned, so with contains set a short name can pick an
    // earlier item than the one meant.
    if (contains ? n.find(name) != std::string::npos : n == name) return static_cast<int>(i);
  }
  return -1;
}

bool HorizontalSnapScroll::ScrollToByName(const std::string& name, bool contains, bool animated) {
  int i = FindIndexByName(name, contains);
  // Without a match the position is left alone and the result is false.
  if (i >= 0) ScrollToIndex(i, animated);
  return i >= 0;
}

}  // namespace Quorvane
