/*
 * Feeds pointer input to the UI event system and checks which objects hear it and in what order.
 * Handlers on the test boxes append strings such as "a.Down" to one shared journal. The tests
 * compare the whole journal, so a missing, extra or misplaced event fails as surely as a wrong
 * one. Questions of what lies on top are put straight to the raycast instead, with no press. The
 * last tests turn to button clicks and tints, to listener lists that change while they run, and to
 * input states fed by hand for the next frame.
 */
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using Events = std::vector<std::string>;

// Screen pixels of canvas points under the 0.5 scale: the canvas centre is (270, 480).
Vector2 Px(float x, float y) { return {270 + x * 0.5f, 480 + y * 0.5f}; }

class EventSystemTest : public UiTest {
 protected:
  // Two calls on one object add two handlers that share the journal and differ only by id. The
  // returned reference lets a test switch the handler off.
  Recorder& Record(RectTransform& rt, const std::string& id) { return rt.gameObject().AddComponent<Recorder>(journal, id); }
};

TEST_F(EventSystemTest, PointerUpReachesThePressedElementWhenReleasedElsewhere) {
  RectTransform& a = Box(*canvas, "a", {-200, 0}, {200, 200});
  RectTransform& b = Box(*canvas, "b", {200, 0}, {200, 200});
  Record(a, "a");
  Record(b, "b");
  EventSystem& es = world().Service<EventSystem>();
  es.pixelDragThreshold = 1000;  // keep this a press, not a drag
  Down(Px(-200, 0));
  // The pointer goes from pixel (170, 480) to (370, 480). Those 200 pixels stay below the raised
  // threshold, so no drag events may appear.
  Move(Px(200, 0));
  Up(Px(200, 0));
  // No click: released over another element.
  EXPECT_EQ(journal, (Events{"a.Down", "a.Up"}));
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedElementWithoutADrag) {
  RectTransform& a = Box(*canvas, "a", {0, 0}, {400, 400});
  Record(a, "a");
  Down(Px(0, 0));
  Move(Px(4, 0));  // 2 pixels: under the threshold
  Up(Px(4, 0));
  EXPECT_EQ(journal, (Events{"a.Down", "a.Up", "a.Click"}));

  // Cleared so that the second sequence is compared on its own.
  journal.clear();
  Down(Px(0, 0));
  Move(Px(100, 0));  // 50 pixels: a drag begins
  Move(Px(0, 0));    // back over the start
  Up(Px(0, 0));
  // The move that starts the drag also delivers its first Drag, hence two Drags for two moves. The
  // release is over the pressed element at the very start point, so only the memory of the drag
  // holds the click back. Up comes before EndDrag.
  EXPECT_EQ(journal, (Events{"a.Down", "a.BeginDrag", "a.Drag", "a.Drag", "a.Up", "a.EndDrag"}));
}

TEST_F(EventSystemTest, DragPhasesReachEveryHandlerOfTheObject) {
  RectTransform& a = Box(*canvas, "a", {0, 0}, {400, 400});
  Record(a, "first");
  Record(a, "second");
  Down(Px(0, 0));
  Move(Px(60, 0));
  Move(Px(120, 0));
  Up(Px(120, 0));
  // Both handlers on the object get a phase, in the order they were added, before the next phase
  // starts. Press events follow the same rule as drag events.
  EXPECT_EQ(journal, (Events{"first.Down", "second.Down", "first.BeginDrag", "second.BeginDrag", "first.Drag",
                             "second.Drag", "first.Drag", "second.Drag", "first.Up", "second.Up", "first.EndDrag",
                             "second.EndDrag"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestAncestorWithAHandler) {
  RectTransform& card = Box(*canvas, "card", {0, 0}, {400, 400});
  RectTransform& icon = Box(card, "icon", {0, 0}, {100, 100});
  // Has no handler of its own. As the innermost box it takes the hit, and the search for a handler
  // starts from here and climbs.
  RectTransform& label = Box(icon, "label", {0, 0}, {50, 50});
  Record(card, "card");
  Record(icon, "icon").setEnabled(false);  // a disabled handler does not stop the search
  Down(Px(0, 0));
  Up(Px(0, 0));
  EXPECT_EQ(journal, (Events{"card.Down", "card.Up", "card.Click"}));
  // The raycast result stays the object that was hit, even though its grandparent handled the
  // events.
  EXPECT_EQ(world().Service<EventSystem>().pointer().pointerCurrentRaycast.Get(), &label.gameObject());
}

TEST_F(EventSystemTest, ADragFromAButtonInsideADragTargetTakesThePressAway) {
  RectTransform& list = Box(*canvas, "list", {0, 0}, {800, 800});
  RectTransform& item = Box(list, "item", {0, 0}, {200, 200});
  // Implements the drag interfaces alone, so a press can't land on the list. It writes to the same
  // journal as the item's handler, which makes the order between the two objects visible.
  struct DragOnly : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    Events* j;
    explicit DragOnly(Events& e) : j(&e) {}
    void OnBeginDrag(PointerEventData&) override { j->push_back("list.BeginDrag"); }
    void OnDrag(PointerEventData&) override { j->push_back("list.Drag"); }
    void OnEndDrag(PointerEventData&) override { j->push_back("list.EndDrag"); }
  };
  list.gameObject().AddComponent<DragOnly>(journal);
  Record(item, "item");
  // The item handles drags too, so for this case take them away from it.
  item.gameObject().GetComponent<Recorder>()->setEnabled(false);
  struct PressOnly : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    Events* j;
    explicit PressOnly(Events& e) : j(&e) {}
    void OnPointerDown(PointerEventData&) override { j->push_back("item.Down"); }
    void OnPointerUp(PointerEventData&) override { j->push_back("item.Up"); }
    void OnPointerClick(PointerEventData&) override { j->push_back("item.Click"); }
  };
  item.gameObject().AddComponent<PressOnly>(journal);
  Down(Px(0, 0));
  Move(Px(0, 100));
  Up(Px(0, 100));
  // When the drag goes to another object than the press, the item gets its Up at once, between
  // BeginDrag and the first Drag. Its press is over by then, so the real release brings only
  // EndDrag and no click.
  EXPECT_EQ(journal, (Events{"item.Down", "list.BeginDrag", "item.Up", "list.Drag", "list.EndDrag"}));
}

TEST_F(EventSystemTest, CanvasGroupsThatBlockAndThatLetRaysPass) {
  RectTransform& below = Box(*canvas, "below", {0, 0}, {400, 400});
  RectTransform& over = Box(*canvas, "over", {0, 0}, {400, 400});
  RectTransform& overChild = Box(over, "overChild", {0, 0}, {100, 100});
  Record(below, "below");
  Record(over, "over");
  auto& group = over.gameObject().AddComponent<CanvasGroup>();
  EventSystem& es = world().Service<EventSystem>();

  // A child lies in front of its parent, and both cover the later siblings' order below them.
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &overChild.gameObject());
  // The group covers its own object and the objects under it, so over and overChild both drop out
  // and the ray falls through to below.
  group.blocksRaycasts = false;
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &below.gameObject());
  // A group under it that ignores its parents takes rays again.
  auto& inner = overChild.gameObject().AddComponent<CanvasGroup>();
  inner.ignoreParentGroups = true;
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &overChild.gameObject());
  // A disabled group has no say, so overChild is again ruled by the group above it and the tap
  // goes to below.
  inner.setEnabled(false);
  Down(Px(0, 0));
  Up(Px(0, 0));
  EXPECT_EQ(journal, (Events{"below.Down", "below.Up", "below.Click"}));

  // Rays ignore inactive objects, graphics that are not targets and disabled graphics.
  group.blocksRaycasts = true;
  // The outer group blocks again, so overChild and over must be ruled out one by one, each by a
  // different means, before below can be hit.
  overChild.gameObject().SetActive(false);
  over.gameObject().GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &below.gameObject());
  below.gameObject().GetComponent<Image>()->setEnabled(false);
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), nullptr);
  // The raycast answers at once, but the pointer's own state is asked for only after a frame has
  // run on the emptied scene.
  h.Step();
  EXPECT_FALSE(es.IsPointerOverUI());
}

TEST_F(EventSystemTest, SortingOrderDecidesTheTopmostThenHierarchyOrder) {
  RectTransform& high = MakeCanvas("high", 5);
  RectTransform& low = MakeCanvas("low", -1);
  RectTransform& onHigh = Box(high, "onHigh", {0, 0}, {200, 200});
  RectTransform& onLow = Box(low, "onLow", {0, 0}, {200, 200});
  RectTransform& first = Box(*canvas, "first", {0, 0}, {200, 200});
  RectTransform& second = Box(*canvas, "second", {0, 0}, {200, 200});
  EventSystem& es = world().Service<EventSystem>();
  // The default canvas sorts between the other two, under 5 and above -1, although it was not the
  // last one made.
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &onHigh.gameObject());
  // Now the lowest of the three, which leaves the default canvas on top. Its later sibling,
  // second, lies over first until the siblings are swapped.
  high.gameObject().GetComponent<Canvas>()->setSortingOrder(-5);
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &second.gameObject());
  second.SetAsFirstSibling();
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &first.gameObject());
  // With this canvas out, low at -1 beats high at -5.
  canvas->gameObject().GetComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &onLow.gameObject());

  // A nested canvas with its own sorting order lifts its subtree above other canvases.
  canvas->gameObject().GetComponent<Canvas>()->setEnabled(true);
  auto& nested = onLow.gameObject().AddComponent<Canvas>();
  nested.overrideSorting = true;
  // The low canvas itself stays at -1, so only the nested order of 11 can bring onLow to the top.
  nested.setSortingOrder(11);
  EXPECT_EQ(es.RaycastTopmost(Px(0, 0)), &onLow.gameObject());
}

TEST_F(EventSystemTest, MasksClipHitsToTheirRectangle) {
  RectTransform& view = Box(*canvas, "view", {0, 0}, {200, 200});
  view.gameObject().AddComponent<RectMask2D>();
  RectTransform& big = Box(view, "big", {0, 0}, {1000, 200});
  EventSystem& es = world().Service<EventSystem>();
  EXPECT_EQ(es.RaycastTopmost(Px(50, 0)), &big.gameObject());
  // Canvas x 300 is inside big, which reaches from -500 to 500, but outside the view's -100 to
  // 100.
  EXPECT_EQ(es.RaycastTopmost(Px(300, 0)), nullptr);
}

TEST_F(EventSystemTest, ButtonClicksWhileInteractable) {
  RectTransform& rt = Box(*canvas, "button", {0, 0}, {300, 120});
  Button& button = rt.gameObject().AddComponent<Button>();
  int clicks = 0, others = 0;
  // The id returned here is what removes this listener later. The second listener stays on to show
  // that the removal takes just one.
  int id = button.onClick.AddListener([&] { ++clicks; });
  button.onClick.AddListener([&] { ++others; });
  h.Tap(Px(0, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(others, 1);

  button.onClick.RemoveListener(id);
  h.Tap(Px(0, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(others, 2);

  button.setInteractable(false);
  h.Tap(Px(0, 0));
  EXPECT_EQ(others, 2);
  EXPECT_EQ(button.state(), Button::State::Disabled);

  // A canvas group above turns it off the same way, while the button stays enabled.
  button.setInteractable(true);
  // Placed on the canvas, not on the button's parent alone, so the button has to look up through
  // its ancestors.
  auto& group = canvas->gameObject().AddComponent<CanvasGroup>();
  group.interactable = false;
  h.Tap(Px(0, 0));
  EXPECT_EQ(others, 2);
  EXPECT_TRUE(button.enabled());
  group.interactable = true;
  h.Tap(Px(0, 0));
  EXPECT_EQ(others, 3);
}

TEST_F(EventSystemTest, ButtonTintsItsGraphicWhilePressed) {
  RectTransform& rt = Box(*canvas, "button", {0, 0}, {300, 120});
  Button& button = rt.gameObject().AddComponent<Button>();
  Image& image = *rt.gameObject().GetComponent<Image>();
  Down(Px(0, 0));
  EXPECT_EQ(image.tint(), button.colors.pressed);
  Up(Px(0, 0));
  // Checks only that the pressed tint is gone, not which colour takes its place.
  EXPECT_NE(image.tint(), button.colors.pressed);
  button.setInteractable(false);
  // The disabled tint is read after a full frame, not straight after the setter.
  h.Step();
  EXPECT_EQ(image.tint(), button.colors.disabled);
}

TEST_F(EventSystemTest, AListenerMayRemoveItselfAndAddOthers) {
  UiEvent<int> event;
  std::vector<int> seen;
  int self = 0;
  // Captures self by reference because the id exists only once AddListener has returned. The
  // lambda goes on using its captures after removing itself, so the event must keep it alive until
  // the call ends.
  self = event.AddListener([&](int v) {
    seen.push_back(v);
    event.RemoveListener(self);
    event.AddListener([&](int w) { seen.push_back(w * 10); });
  });
  event.Invoke(1);
  event.Invoke(2);
  // Invoke(1) records 1 and must not reach the listener added meanwhile, or 10 would follow.
  // Invoke(2) finds only that new listener, which records 2 * 10 = 20.
  EXPECT_EQ(seen, (std::vector<int>{1, 20}));
}

TEST_F(EventSystemTest, FedStateDrivesTheNextFrame) {
  RectTransform& a = Box(*canvas, "a", {0, 0}, {400, 400});
  Record(a, "a");
  EventSystem& es = world().Service<EventSystem>();
  es.Feed({Px(0, 0), true, true, false});
  h.Step();
  // A fed state is used by the step after it, so each one needs its own frame: the first gives
  // Down, the second Up and Click.
  es.Feed({Px(0, 0), false, false, true});
  h.Step();
  EXPECT_EQ(journal, (Events{"a.Down", "a.Up", "a.Click"}));
  // The release does not take the pointer away from its last position over the box.
  EXPECT_TRUE(es.IsPointerOverUI());
}

}  // namespace
}  // namespace uitest
