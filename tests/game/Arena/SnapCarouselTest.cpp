/*
 * Tests the snapping carousel and the controller that sizes its grid cells, each in a small scene
 * built by its fixture. The carousel is driven by calling its drag handlers, SetIndex or
 * JumpToIndex, then judged by the content's x position, its indexes and the recorded change
 * events. SetIndex animates over several frames, so tests call Settle before reading the result.
 * The sizing tests set a viewport width, apply it and read the grid.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Menu/Common/ArenaCellSizeController.h"
#include "Menu/Common/HorizontalSnapScroll.h"
#include "Core/UI/UiFactory.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Quorvane {
namespace {

// A carousel 1080 wide over n cells of 500 without spacing: the edge spacers are cells too, so item i
// is centred with the content at -210 - 500 i.
struct SnapCarouselTest : ::testing::Test {
  // A fixed step of 1/60 s makes frame counts exact, so a duration can be checked by counting.
  engine::testing::Harness h{1.0 / 60};
  HorizontalSnapScroll* snap = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  // Item indexes in the order they were reported. Build does not empty it, so a test that builds
  // twice has to clear it in between.
  std::vector<int> centred;

  void Build(int n, bool loop = false) {
    // The count and the loop flag are captured by value, since the builder stays registered in the
    // world after Build returns.
    h.world().RegisterScene("Carousel", [&, n, loop](engine::Scene& s) {
      auto& canvas = UiFactory::Canvas(s, "Canvas");
      auto& rect = UiFactory::Rect(canvas, "Scroll", {0.5f, 0.5f}, {0, 0}, {1080, 600});
      UiFactory::Image(rect, engine::Color(0, 0, 0, 0));
      auto& viewport = UiFactory::Stretch(rect, "Viewport");
      // Viewport and content both pivot on their left edge, so the content's x is the distance
      // between the two left edges, which is what Target assumes.
      viewport.setPivot({0, 0.5f});
      auto& c = engine::CreateUiObject(s.world(), "Content", &viewport);
      c.setAnchors({0, 0}, {0, 1});
      c.setPivot({0, 0.5f});
      c.setSizeDelta({1080, 0});
      auto& grid = c.gameObject().AddComponent<engine::GridLayoutGroup>();
      grid.constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
      grid.constraintCount = 1;
      grid.startAxis = engine::GridLayoutGroup::StartAxis::Vertical;
      grid.cellSize = {500, 600};
      c.gameObject().AddComponent<engine::ContentSizeFitter>().horizontalFit =
          engine::ContentSizeFitter::FitMode::PreferredSize;
      for (int i = 0; i < n; ++i)
        UiFactory::Image(UiFactory::Rect(c, "Item" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {500, 600}),
                         engine::Color::White());
      scroll = &rect.gameObject().AddComponent<engine::ScrollRect>();
      scroll->content = &c;
      scroll->viewport = &viewport;
      scroll->vertical = false;
      snap = &rect.gameObject().AddComponent<HorizontalSnapScroll>();
      snap->grid = &grid;
      snap->loop = loop;
      // Attached while the scene is being built, so that the first report, for item 0, is recorded
      // as well.
      snap->CenteredIndexChanged.AddListener([this](int i, engine::RectTransform*, bool) { centred.push_back(i); });
      content = &c;
    });
    h.world().LoadSceneNow("Carousel");
    h.Step();
  }
  float X() const { return content->anchoredPosition().x; }
  // The left spacer fills the first cell, so the centre of item i lies 500 (i + 1) + 250 from the
  // content's left edge. Bringing it to the viewport's middle at 540 needs x = 540 - 750 - 500 i,
  // which is -210 - 500 i.
  static float Target(int i) { return -210.0f - 500.0f * static_cast<float>(i); }
  // Returns how many frames the snap took, 0 if none was running. The limit of 1000 keeps a snap
  // that does not end from hanging the test.
  int Settle() {
    int frames = 0;
    while (snap->isSnapping() && frames < 1000) {
      h.Step();
      ++frames;
    }
    return frames;
  }
  engine::PointerEventData At(float x) {
    engine::PointerEventData e;
    e.position = {x, 960};
    return e;
  }
  // A negative dx is a finger moving left, which turns to the next item. The content is not moved
  // here, so the outcome rests on the distance between press and release.
  void Swipe(float dx) {
    auto begin = At(500), end = At(500 + dx);
    snap->OnBeginDrag(begin);
    h.Step();
    snap->OnEndDrag(end);
    Settle();
  }
};

TEST_F(SnapCarouselTest, StartsOnTheFirstItemCentredBetweenTheSpacers) {
  Build(5);
  EXPECT_EQ(snap->ItemCount(), 5) << "the spacers are not items";
  ASSERT_NE(snap->LeftSpacer(), nullptr);
  EXPECT_EQ(snap->LeftSpacer()->GetSiblingIndex(), 0);
  EXPECT_EQ(snap->RightSpacer()->GetSiblingIndex(), 6);
  EXPECT_FLOAT_EQ(X(), Target(0));
  EXPECT_EQ(centred, std::vector<int>{0});
}

TEST_F(SnapCarouselTest, ASnapOf500PxTakes42FramesAtSixtyAndIgnoresTheTimeScale) {
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    Build(5);
    h.world().time().setTimeScale(timeScale);
    snap->SetIndex(1);
    // 42 frames at 60 per second are 0.7 s. A time scale of 0 has to give the same count, so the
    // snap runs on unscaled time.
    EXPECT_EQ(Settle(), 42);
    EXPECT_EQ(X(), Target(1)) << "it lands exactly on the target";
    EXPECT_EQ(centred, (std::vector<int>{0, 1}));
    centred.clear();
    // The world outlives the scene, so the scale would otherwise carry over into the next Build.
    h.world().time().setTimeScale(1);
  }
}

struct SwipeCase {
  int start;
  float dx;
  bool loop;
  int expected;
};

TEST_F(SnapCarouselTest, ReleasesPageOnlyPastTheDeadzone) {
  // 39 px stays and 40 px turns the page. 400 px still moves a single item, from 2 to 3. At the
  // ends the index stops, or wraps between 0 and 4 when looping.
  const std::vector<SwipeCase> cases = {
      {0, -39, false, 0}, {0, -40, false, 1}, {0, 40, false, 0}, {2, 40, false, 1},
      {2, -400, false, 3}, {0, 40, true, 4},  {4, -40, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.start << " by " << c.dx << (c.loop ? " looping" : ""));
    Build(5, c.loop);
    // Brings the content and the index to the starting item and lets any snap run out, so that the
    // swipe begins at rest.
    snap->JumpToIndex(c.start);
    snap->SetIndex(c.start);
    Settle();
    Swipe(c.dx);
    EXPECT_EQ(snap->CurrentIndex(), c.expected);
    EXPECT_EQ(snap->CenteredIndex(), c.expected);
    EXPECT_FLOAT_EQ(X(), Target(c.expected));
  }
}

TEST_F(SnapCarouselTest, TheItemNearestAtReleaseWinsOverTheSwipe) {
  Build(5);
  auto begin = At(500), end = At(510);
  snap->OnBeginDrag(begin);
  // Puts the content at -1110, which is 100 px from item 2 and 400 px from item 1. The swipe of 10
  // px is inside the deadzone, so the position alone decides.
  content->setAnchoredPositionX(Target(2) + 100);
  h.Step();
  snap->OnEndDrag(end);
  Settle();
  EXPECT_EQ(snap->CenteredIndex(), 2);
}

TEST_F(SnapCarouselTest, ATieGoesToTheLowerIndexAndLoopingWraps) {
  Build(5);
  // Halfway between -710 and -1210 is -960, exactly 250 px from either item.
  content->setAnchoredPositionX((Target(1) + Target(2)) / 2);
  EXPECT_EQ(snap->GetCenteredIndex(), 1);
  EXPECT_EQ(snap->ClampIndex(-1), 0);
  EXPECT_EQ(snap->ClampIndex(7), 4);
  snap->loop = true;
  EXPECT_EQ(snap->ClampIndex(-1), 4);
  EXPECT_EQ(snap->ClampIndex(5), 0);
  // The remainder of -6 by 5 is -1 in C++, so wrapping has to bring a negative remainder back into
  // range to reach 4.
  EXPECT_EQ(snap->ClampIndex(-6), 4);
}

TEST_F(SnapCarouselTest, OverlappingSnapsRestoreWhatTheScrollViewHadBeforeTheFirst) {
  Build(5);
  // Both values differ from what a snap sets while it runs, so a failed restore is visible.
  scroll->inertia = true;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  snap->SetIndex(1);
  h.Step(5);
  EXPECT_FALSE(scroll->inertia);
  EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Unrestricted);
  // Starts while the first snap still holds its own settings. Saving them again at this point
  // would restore no inertia and unrestricted movement at the end.
  snap->SetIndex(3);
  Settle();
  EXPECT_TRUE(scroll->inertia);
  EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Clamped);
  EXPECT_EQ(snap->CenteredIndex(), 3);
}

TEST_F(SnapCarouselTest, ABlockedCarouselIgnoresDragsButCodeStillMovesIt) {
  Build(5);
  snap->BlockInput();
  EXPECT_FALSE(scroll->enabled());
  Swipe(-200);
  EXPECT_EQ(snap->CurrentIndex(), 0);
  snap->SetIndex(2);
  Settle();
  EXPECT_EQ(snap->CenteredIndex(), 2);
  snap->EnableInput();
  EXPECT_TRUE(scroll->enabled());
  Swipe(-200);
  EXPECT_EQ(snap->CurrentIndex(), 3);
}

TEST_F(SnapCarouselTest, AnAbandonedSnapGivesTheScrollViewBackWhatItHad) {
  for (bool byDrag : {true, false}) {
    SCOPED_TRACE(byDrag ? "a new drag" : "a jump");
    Build(5);
    scroll->inertia = true;
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    snap->SetIndex(2);
    h.Step(5);
    ASSERT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Unrestricted);
    if (byDrag) {
      auto begin = At(500);
      snap->OnBeginDrag(begin);
    } else {
      snap->JumpToIndex(1);
    }
    // Checked with no frame in between: the drag or the jump itself has to end the snap and hand
    // the settings back.
    EXPECT_FALSE(snap->isSnapping());
    EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Clamped);
    EXPECT_TRUE(scroll->inertia);
    if (byDrag) {
      // Released where it was pressed, so the drag ends without a swipe before the next snap is
      // asked for.
      auto end = At(500);
      snap->OnEndDrag(end);
    }
    snap->SetIndex(3);
    Settle();
    EXPECT_EQ(scroll->movementType, engine::ScrollRect::MovementType::Clamped) << "and keeps it after the next snap";
    EXPECT_TRUE(scroll->inertia);
  }
}

TEST_F(SnapCarouselTest, BlockingADragEndsItAndSettlesOnTheItemAskedFor) {
  // As when an unlock moves the carousel under a finger: the snap asked for runs to its end.
  Build(5);
  auto begin = At(500);
  snap->OnBeginDrag(begin);
  content->setAnchoredPositionX(Target(0) - 30);
  h.Step();
  // Asked for during the drag while the content lies 30 px from item 0. Blocking then has to keep
  // this request rather than settle on the nearest item.
  snap->SetIndex(2);
  snap->BlockInput();
  EXPECT_FALSE(snap->isDragging());
  Settle();
  EXPECT_EQ(X(), Target(2));
  EXPECT_EQ(centred.back(), 2);
  // Without a snap asked for, a held carousel settles back on the nearest item.
  snap->EnableInput();
  snap->OnBeginDrag(begin);
  // 30 px past item 2, which is still the nearest, so blocking has to start a snap back to it.
  content->setAnchoredPositionX(Target(2) - 30);
  h.Step();
  snap->BlockInput();
  Settle();
  EXPECT_EQ(X(), Target(2));
  // 200 px left of the press and well past the deadzone, so a release that counted would start
  // moving towards item 3.
  auto end = At(300);
  snap->OnEndDrag(end);  // the late release of a blocked carousel changes nothing
  h.Step();
  EXPECT_EQ(X(), Target(2));
}

// The grid sizing alone, on a viewport of a given width.
struct CellSizeTest : ::testing::Test {
  engine::testing::Harness h;
  ArenaCellSizeController* sizing = nullptr;
  engine::GridLayoutGroup* grid = nullptr;
  engine::RectTransform* viewport = nullptr;
  CellSizeTest() {
    h.world().RegisterScene("Grid", [this](engine::Scene& s) {
      auto& canvas = UiFactory::Canvas(s, "Canvas");
      viewport = &UiFactory::Rect(canvas, "Viewport", {0.5f, 0.5f}, {0, 0}, {1080, 600});
      auto& content = UiFactory::Stretch(*viewport, "Content");
      grid = &content.gameObject().AddComponent<engine::GridLayoutGroup>();
      grid->cellSize = {100, 600};
      sizing = &content.gameObject().AddComponent<ArenaCellSizeController>();
      sizing->grid = grid;
      sizing->viewport = viewport;
      // Leaves ApplyNow as the one thing that resizes the grid, so each test decides when that
      // happens.
      sizing->updateEveryFrame = false;
    });
    h.world().LoadSceneNow("Grid");
  }
  void Width(float w) {
    viewport->setSizeDelta({w, 600});
    // Forced, because a test may change a setting and apply the same width again.
    sizing->ApplyNow(true);
  }
};

TEST_F(CellSizeTest, LinearRangeInterpolatesCellsAndSpacingByWidth) {
  struct Row {
    float width, cell, spacing;
  };
  // Cells grow from 700 to 1100 and spacing from 60 to 140 as the width goes from 720 to 2560. At
  // 1080 the share is 360 / 1840 = 0.1957, giving 700 + 78.26 and 60 + 15.65. Widths of 500 and
  // 3000 stop at the ends.
  for (const Row& r : {Row{1080, 778.26f, 75.65f}, Row{720, 700, 60}, Row{500, 700, 60}, Row{2560, 1100, 140},
                       Row{3000, 1100, 140}}) {
    Width(r.width);
    EXPECT_NEAR(grid->cellSize.x, r.cell, 0.01f) << r.width;
    EXPECT_NEAR(grid->spacing.x, r.spacing, 0.01f) << r.width;
    EXPECT_EQ(grid->cellSize.y, 600) << "the height is kept";
  }
  sizing->scalePadding = true;
  Width(1440);
  EXPECT_EQ(grid->padding.left, 47);
  EXPECT_EQ(grid->padding.right, 47);
}

TEST_F(CellSizeTest, ItemsPerPageSplitsTheWidthWithinItsBounds) {
  sizing->mode = ArenaCellSizeController::Mode::ItemsPerPage;
  Width(1080);
  EXPECT_NEAR(grid->spacing.x, 37.8f, 0.01f);
  EXPECT_NEAR(grid->cellSize.x, 1080, 0.01f);
  // Three items share 1080 less two gaps of 37.8, so 1004.4 / 3 = 334.8, which is raised to the
  // minimum of 400.
  sizing->targetVisibleItems = 3;
  Width(1080);
  EXPECT_NEAR(grid->cellSize.x, 400, 0.01f) << "334.8 is below the smallest cell";
}

TEST_F(CellSizeTest, AnUnchangedViewportIsNotLaidOutAgain) {
  Width(1080);
  // A width the sizing would not produce itself, so it survives only if nothing is recomputed.
  grid->cellSize = {1, 600};
  sizing->ApplyNow(false);
  EXPECT_EQ(grid->cellSize.x, 1) << "same size, nothing recomputed";
  viewport->setSizeDelta({1200, 600});
  sizing->ApplyNow(false);
  EXPECT_GT(grid->cellSize.x, 700);
}

}  // namespace
}  // namespace Quorvane
