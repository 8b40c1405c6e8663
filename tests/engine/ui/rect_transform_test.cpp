/*
 * Checks the path from anchors, pivot, position and size to a local rectangle and then to corners
 * on the screen. The screen is 540 x 960 pixels and the canvas 1080 x 1920 units, so a unit is
 * half a pixel and the canvas centre falls on pixel (270, 480). Many checks read a value right
 * after a setter, with no update between, because rectangles have to be current when asked for.
 * The last tests cover changes of parent, hit checks on screen points and a resized screen.
 */
#include "engine/math/quaternion.h"
#include "engine/ui/rect_transform_utility.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Compares world corners directly with pixels. Each corner is tied to a fixed place, so this suits
// only rectangles that are not rotated.
void ExpectCorners(const RectTransform& rt, Rect screen) {
  auto c = rt.GetWorldCorners();
  EXPECT_NEAR(c[0].x, screen.xMin(), 1e-3);
  EXPECT_NEAR(c[0].y, screen.yMin(), 1e-3);
  EXPECT_NEAR(c[2].x, screen.xMax(), 1e-3);
  EXPECT_NEAR(c[2].y, screen.yMax(), 1e-3);
  // Bottom-left, top-left, top-right, bottom-right.
  EXPECT_NEAR(c[1].x, screen.xMin(), 1e-3);
  EXPECT_NEAR(c[1].y, screen.yMax(), 1e-3);
  EXPECT_NEAR(c[3].x, screen.xMax(), 1e-3);
  EXPECT_NEAR(c[3].y, screen.yMin(), 1e-3);
}

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, RootCanvasCoversTheScreenInReferenceUnits) {
  Update();
  Canvas& c = *canvas->gameObject().GetComponent<Canvas>();
  EXPECT_FLOAT_EQ(c.scaleFactor(), 0.5f);
  // The local rectangle is measured from the pivot in the middle, hence the negative origin at
  // half the size.
  EXPECT_EQ(canvas->rect(), (Rect{-540, -960, 1080, 1920}));
  ExpectCorners(*canvas, {0, 0, 540, 960});
}

TEST_F(RectTransformTest, RectFromAnchorsPivotAndSizeUnderTheScaler) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Rect local;   // canvas units, relative to the pivot
    Rect screen;  // pixels
  };
  // Size is the anchor span plus sizeDelta. For the top bar that is 1080 - 100 = 980 wide and 0 +
  // 200 high. Its pivot is the middle of the top edge, so the local origin is (-490, -200). On the
  // screen it starts at 270 - 245 = 25 and 960 - 100 = 860.
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {-100, -50, 200, 100}, {220, 455, 100, 50}},
      {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {5, 10, 50, 25}},
      {"top-right", {1, 1}, {1, 1}, {1, 1}, {-20, -40}, {100, 100}, {-100, -100, 100, 100}, {480, 890, 50, 50}},
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-530, -950, 1060, 1900}, {5, 5, 530, 950}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 200}, {-490, -200, 980, 200}, {25, 860, 490, 100}},
      {"pivot off centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {100, 0}, {400, 200}, {-100, -150, 400, 200},
       {270 + 50 - 50, 480 - 75, 200, 100}},
  };
  for (const Case& c : cases) {
    // Names the failing case in the test output, since all cases share the same check lines.
    SCOPED_TRACE(c.name);
    RectTransform& rt = CreateUiObject(world(), c.name, canvas);
    rt.setAnchors(c.anchorMin, c.anchorMax);
    rt.setPivot(c.pivot);
    rt.setAnchoredPosition(c.pos);
    rt.setSizeDelta(c.sizeDelta);
    Update();
    EXPECT_EQ(rt.rect(), c.local);
    ExpectCorners(rt, c.screen);
  }
}

TEST_F(RectTransformTest, OffsetsMoveTheEdgesAndKeepTheOthers) {
  RectTransform& rt = CreateUiObject(world(), "panel", canvas);
  rt.setAnchors({0, 0}, {1, 1});
  rt.setOffsetMin({10, 20});
  rt.setOffsetMax({-30, -40});
  EXPECT_EQ(rt.offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(rt.offsetMax(), (Vector2{-30, -40}));
  // The right and top offsets are negative when they point inward: 1080 - 10 - 30 = 1040 and 1920
  // - 20 - 40 = 1860.
  EXPECT_EQ(rt.rect().size(), (Vector2{1080 - 40, 1920 - 60}));
  ExpectCorners(rt, Rect::MinMax(5, 10, 540 - 15, 960 - 20));
  // Moving one corner has to change both the size and the anchored position, or the opposite
  // corner would shift.
  rt.setOffsetMax({0, 0});
  EXPECT_EQ(rt.offsetMin(), (Vector2{10, 20}));
  ExpectCorners(rt, Rect::MinMax(5, 10, 540, 960));
}

TEST_F(RectTransformTest, StretchedChildFollowsItsParentsSizeAtOnce) {
  RectTransform& parent = Box(*canvas, "parent", {0, 0}, {400, 400}, false);
  RectTransform& child = CreateUiObject(world(), "child", &parent);
  child.Stretch({10, 10}, {-10, -10});
  // The parent covers pixels 170 to 370 across and 380 to 580 up. An inset of 10 units takes 5
  // pixels off each side.
  ExpectCorners(child, Rect::MinMax(175, 385, 365, 575));
  parent.setSizeDelta({800, 400});
  EXPECT_EQ(child.rect().size(), (Vector2{780, 380}));
  ExpectCorners(child, Rect::MinMax(75, 385, 465, 575));
  // A corner-anchored grandchild moves with the stretched child's corner.
  RectTransform& corner = CreateUiObject(world(), "corner", &child);
  corner.setAnchors({1, 1}, {1, 1});
  corner.setPivot({1, 1});
  corner.setSizeDelta({20, 20});
  // Only the topmost of three levels is changed, so the new size must pass through the child to
  // reach the corner box. Its 20 units are 10 pixels, ending at the child's right edge of 365.
  parent.setSizeDelta({400, 400});
  ExpectCorners(corner, Rect::MinMax(355, 565, 365, 575));
}

TEST_F(RectTransformTest, ScaleAndRotationComeFromTheTransform) {
  RectTransform& rt = Box(*canvas, "box", {0, 0}, {200, 100});
  // Scaling works about the pivot in the centre: 100 x 50 pixels become 200 x 100 around (270,
  // 480).
  rt.transform().setLocalScale({2, 2, 1});
  ExpectCorners(rt, Rect::MinMax(170, 430, 370, 530));
  rt.transform().setLocalScale({1, 1, 1});
  rt.transform().setLocalEulerAngles({0, 0, 90});
  auto c = rt.GetWorldCorners();
  float xs[4], ys[4];
  // The turn moves each corner to another place, so only the extremes are compared. Width and
  // height trade places: 25 pixels either way across and 50 up and down.
  for (int i = 0; i < 4; ++i) xs[i] = c[i].x, ys[i] = c[i].y;
  EXPECT_NEAR(*std::min_element(xs, xs + 4), 270 - 25, 1e-3);
  EXPECT_NEAR(*std::max_element(xs, xs + 4), 270 + 25, 1e-3);
  EXPECT_NEAR(*std::min_element(ys, ys + 4), 480 - 50, 1e-3);
  EXPECT_NEAR(*std::max_element(ys, ys + 4), 480 + 50, 1e-3);
}

TEST_F(RectTransformTest, ALocalPositionSetOnTheTransformBecomesTheAnchoredPosition) {
  RectTransform& rt = Box(*canvas, "box", {10, 20}, {100, 100});
  // The anchors and the parent's pivot are both at the centre, so here local and anchored position
  // are the same numbers.
  rt.transform().setLocalPosition({50, 60, 0});
  EXPECT_EQ(rt.anchoredPosition(), (Vector2{50, 60}));
  // The update must not put the old anchored position of (10, 20) back.
  Update();
  EXPECT_EQ(rt.anchoredPosition(), (Vector2{50, 60}));
  EXPECT_EQ(rt.transform().localPosition(), (Vector3{50, 60, 0}));
  rt.setAnchoredPositionY(0);
  EXPECT_EQ(rt.transform().localPosition(), (Vector3{50, 0, 0}));
}

TEST_F(RectTransformTest, ReparentedRectTakesItsPlaceFromItsNewParent) {
  RectTransform& a = Box(*canvas, "a", {-200, 0}, {200, 200}, false);
  RectTransform& b = Box(*canvas, "b", {200, 0}, {200, 200}, false);
  RectTransform& child = Box(a, "child", {0, 0}, {50, 50});
  ExpectCorners(child, Rect::MinMax(157.5f, 467.5f, 182.5f, 492.5f));
  // False keeps the local placement, so the child jumps with its parent: b is 400 units to the
  // right of a, which is 200 pixels, from 157.5 to 357.5.
  child.transform().SetParent(&b.transform(), false);
  ExpectCorners(child, Rect::MinMax(357.5f, 467.5f, 382.5f, 492.5f));
}

// A child keeps its parent's rectangle between asks, so one on its way out, and the one that
// replaces it, must still be seen.
TEST_F(RectTransformTest, AChildSeesItsParentsRectangleGoAndAnotherCome) {
  RectTransform& parent = Box(*canvas, "parent", {0, 0}, {400, 300}, false);
  // Taken while the parent is still there, because the object outlives the rectangle component and
  // receives the next one.
  Object& holder = parent.gameObject();
  RectTransform& child = CreateUiObject(world(), "child", &parent);
  child.Stretch({0, 0}, {0, 0});
  EXPECT_EQ(child.rect().size(), (Vector2{400, 300}));
  world().Destroy(parent);
  EXPECT_EQ(child.rect().size(), (Vector2{0, 0})) << "a rectangle being destroyed is no parent";
  // The child is asked once before this update and once after the replacement, so a rectangle
  // remembered from either earlier state would show.
  Update();
  RectTransform& next = holder.AddComponent<RectTransform>();
  next.setSizeDelta({120, 80});
  // Zero insets make the child as large as its parent, so its size tells which rectangle it sees.
  EXPECT_EQ(child.rect().size(), (Vector2{120, 80}));
}

TEST_F(RectTransformTest, ScreenPointsAgainstARectangle) {
  RectTransform& rt = Box(*canvas, "box", {0, 0}, {200, 100});  // pixels 220..320 x 455..505
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {270, 480}, nullptr, local));
  EXPECT_EQ(local, (Vector2{0, 0}));
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {220, 455}, nullptr, local));
  // The result is in canvas units from the pivot: 50 pixels left and 25 down become (-100, -50).
  EXPECT_EQ(local, (Vector2{-100, -50}));
  // The left and bottom edges are inside, the right and top edges outside.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {220, 455}));
  // With one edge of each pair left out, two boxes side by side can't both claim a point on their
  // shared edge.
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {320, 480}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {270, 505}));
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {319.9f, 504.9f}));
  // Turned a quarter about y the rectangle is seen edge-on.
  rt.transform().setLocalEulerAngles({0, 90, 0});
  // A ray running along the rectangle's plane has no single point where it meets it, so the call
  // reports failure.
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {270, 480}, nullptr, local));
}

TEST_F(RectTransformTest, ScreenResizeRescalesTheCanvas) {
  RectTransform& rt = Box(*canvas, "box", {0, 0}, {200, 100});
  world().Service<CanvasSystem>().SetScreenSize(Vector2{1080, 1920});
  Update();
  // At 1080 x 1920 the scale is 1, so the box covers 200 x 100 pixels around (540, 960).
  ExpectCorners(rt, Rect::MinMax(440, 910, 640, 1010));
  // A wider screen, matched on width, scales by width.
  world().Service<CanvasSystem>().SetScreenSize(Vector2{2160, 1920});
  Update();
  // 2160 / 1080 = 2, whatever the height.
  EXPECT_FLOAT_EQ(canvas->gameObject().GetComponent<Canvas>()->scaleFactor(), 2.0f);
  // Matching on height gives 1920 / 1920 = 1. The canvas then keeps its 1920 units of height and
  // widens to 2160.
  canvas->gameObject().GetComponent<CanvasScaler>()->matchWidthOrHeight = 1;
  Update();
  EXPECT_FLOAT_EQ(canvas->gameObject().GetComponent<Canvas>()->scaleFactor(), 1.0f);
  EXPECT_EQ(canvas->rect().size(), (Vector2{2160, 1920}));
}

}  // namespace
}  // namespace uitest
