/*
 * Checks where layout groups put their children and what sizes they report upward. Placements are
 * converted to distances from the parent's left and top edges, so the expected numbers read like a
 * page, although the y axis points up. A layout is applied either by a forced rebuild or by the
 * regular update, and one of them must run before children are measured.
 */
#include "engine/ui/layout_group.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class LayoutTest : public UiTest {
 protected:
  // Child placement in the parent's space: left edge and width, top edge (from the parent's top) and height.
  struct Placed {
    float left, width, top, height;
  };
  // The child must have a parent rectangle. Local position is measured between pivots, so adding
  // the child's edge and taking off the parent's removes both pivots from the result. In a centred
  // 1000 x 800 parent, a 200 x 100 child at (-370, 310) gives left -370 - 100 + 500 = 30 and top
  // 400 - (310 + 50) = 40. Scale and rotation are not considered.
  static Placed Of(const RectTransform& child) {
    const RectTransform& parent = *child.parentRect();
    Rect pr = parent.rect();
    Vector3 lp = child.transform().localPosition();
    Rect r = child.rect();
    return {lp.x + r.xMin() - pr.xMin(), r.width, pr.yMax() - (lp.y + r.yMax()), r.height};
  }
  static void Expect(const RectTransform& child, Placed want) {
    Placed got = Of(child);
    EXPECT_NEAR(got.left, want.left, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.top, want.top, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
  }
};

TEST_F(LayoutTest, GridPlacesCellsWithSpacingAndPadding) {
  RectTransform& panel = Box(*canvas, "panel", {0, 0}, {1000, 800}, false);
  auto& grid = panel.gameObject().AddComponent<GridLayoutGroup>();
  grid.cellSize = {200, 100};
  grid.spacing = {20, 10};
  // The order is left, right, top, bottom.
  grid.padding = {30, 0, 40, 0};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(&Box(panel, "cell" + std::to_string(i), {0, 0}, {10, 10}));
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // (1000 - 30 + 20) / 220 = 4 columns.
  Expect(*cells[0], {30, 200, 40, 100});
  Expect(*cells[1], {250, 200, 40, 100});
  Expect(*cells[3], {690, 200, 40, 100});
  Expect(*cells[4], {30, 200, 150, 100});
  // Index 6 is column 2 of row 1: 30 + 2 * 220 = 470 and 40 + 110 = 150. The cell size replaces
  // the box's own 10 x 10.
  Expect(*cells[6], {470, 200, 150, 100});
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(panel), 40 + 100 + 10 + 100);

  // A fixed column count, centred.
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 2;
  grid.childAlignment = TextAnchor::UpperCenter;
  grid.padding = {};
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // Two columns and one gap take 200 + 20 + 200 = 420, and the rest is split evenly.
  float left = (1000 - 420) / 2.0f;
  Expect(*cells[0], {left, 200, 0, 100});
  Expect(*cells[1], {left + 220, 200, 0, 100});
  // The lone cell of the last row starts at the left of the centred block and is not centred by
  // itself. Its top is 3 * 110 = 330.
  Expect(*cells[6], {left, 200, 330, 100});
}

TEST_F(LayoutTest, HorizontalLayoutWithMinWidthSpacersAndFlexibleWidths) {
  RectTransform& row = Box(*canvas, "row", {0, 0}, {1000, 200}, false);
  auto& layout = row.gameObject().AddComponent<HorizontalLayoutGroup>();
  layout.spacing = 10;
  // Left off so that the spacers, whose flexible width is 0, get none of the spare room.
  layout.childForceExpandWidth = false;
  layout.padding = {20, 20, 0, 0};
  // A preferred width of -1 makes no request, so the minimum counts in its place: the spacers
  // enter the preferred total as 100 and 60.
  auto add = [&](const std::string& name, float minW, float prefW, float flexW) -> RectTransform& {
    RectTransform& rt = Box(row, name, {0, 0}, {5, 5}, false);
    auto& e = rt.gameObject().AddComponent<LayoutElement>();
    e.setMinWidth(minW);
    e.setPreferredWidth(prefW);
    e.setFlexibleWidth(flexW);
    return rt;
  };
  RectTransform& leftSpacer = add("_SnapLeftSpacer", 100, -1, 0);
  RectTransform& a = add("a", 50, 200, 1);
  RectTransform& b = add("b", 50, 200, 3);
  RectTransform& rightSpacer = add("_SnapRightSpacer", 60, -1, 0);
  Update();
  // Preferred total: 20 + 100 + 200 + 200 + 60 + 3 * 10 + 20 = 630; 370 left over shared 1 : 3.
  Expect(leftSpacer, {20, 100, 0, 200});
  Expect(a, {130, 200 + 92.5f, 0, 200});
  // Three quarters of 370 is 277.5, on top of the preferred 200. The right spacer then starts at
  // 130 + 292.5 + 10 + 477.5 + 10 = 920.
  Expect(b, {130 + 292.5f + 10, 200 + 277.5f, 0, 200});
  Expect(rightSpacer, {920, 60, 0, 200});
  EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(row), 20 + 100 + 50 + 50 + 60 + 30 + 20);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(row), 630);

  // Narrower than preferred: sizes go a third of the way from min to preferred (100 of 300 spare),
  // spacers keep their minimum.
  row.setSizeDelta({430, 200});
  Update();
  Expect(leftSpacer, {20, 100, 0, 200});
  Expect(a, {130, 100, 0, 200});
  Expect(b, {240, 100, 0, 200});
  Expect(rightSpacer, {350, 60, 0, 200});

  // An ignored or inactive child takes no room.
  rightSpacer.gameObject().GetComponent<LayoutElement>()->ignoreLayout = true;
  b.gameObject().SetActive(false);
  row.setSizeDelta({1000, 200});
  Update();
  // Children left out take their gap with them: two remain, so a single gap of 10 is subtracted.
  Expect(a, {130, 1000 - 40 - 100 - 10, 0, 200});
}

TEST_F(LayoutTest, UnchangedLayoutLeavesAMovedChildAlone) {
  RectTransform& row = Box(*canvas, "row", {0, 0}, {1000, 200}, false);
  row.gameObject().AddComponent<HorizontalLayoutGroup>();
  RectTransform& a = Box(row, "a", {0, 0}, {5, 5}, false);
  RectTransform& b = Box(row, "b", {0, 0}, {5, 5}, false);
  Update();
  Vector2 home = a.anchoredPosition();
  a.setAnchoredPosition(home + Vector2{0, 300});  // a card lifted by a drag
  // The update must not write positions again when no layout input has changed, or the card would
  // snap back.
  Update();
  EXPECT_EQ(a.anchoredPosition(), (home + Vector2{0, 300}));
  // A real change in the layout places it again; a forced rebuild always does.
  b.gameObject().SetActive(false);
  Update();
  EXPECT_EQ(a.rect().width, 1000);
  a.setAnchoredPosition({0, 0});
  LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  // Half of 1000 to the right and half of 200 down, so a placed child is measured from the
  // parent's top-left corner.
  EXPECT_EQ(a.anchoredPosition(), (Vector2{500, -100}));
}

TEST_F(LayoutTest, VerticalListSizedByAFitter) {
  RectTransform& list = Box(*canvas, "list", {0, 0}, {600, 10}, false);
  // With the pivot on the top edge, the list grows downward when the fitter changes its height.
  list.setPivot({0.5f, 1});
  auto& layout = list.gameObject().AddComponent<VerticalLayoutGroup>();
  layout.spacing = 20;
  layout.padding = {10, 10, 30, 30};
  layout.childForceExpandHeight = false;
  // Replaces the starting height of 10. The width has no fit mode set here and stays 600.
  list.gameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 5; ++i) {
    RectTransform& r = Box(list, "row" + std::to_string(i), {0, 0}, {5, 5}, false);
    r.gameObject().AddComponent<LayoutElement>().setPreferredHeight(100);
    rows.push_back(&r);
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(list.rect().height, 30 + 5 * 100 + 4 * 20 + 30);
  // The width is 600 less 10 of padding on either side, though the rows ask only for a height.
  Expect(*rows[0], {10, 580, 30, 100});
  Expect(*rows[4], {10, 580, 30 + 4 * 120, 100});
}

}  // namespace
}  // namespace uitest
