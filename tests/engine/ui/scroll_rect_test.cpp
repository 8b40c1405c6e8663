#include <cmath>

#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// A 400 x 400 viewport (200 px on screen, centred) over a 400 x 1600 content whose top starts at the
// viewport's top: the content can move up by 1200.
class ScrollRectTest : public UiTest {
 protected:
  ScrollRectTest() {
    view = &Box(*canvas, "view", {0, 0}, {400, 400});
    view->gameObject().AddComponent<RectMask2D>();
    content = &CreateUiObject(world(), "content", view);
    content->setAnchors({0.5f, 1}, {0.5f, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({400, 1600});
    scroll = &view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
  }
  float y() const { return content->anchoredPosition().y; }

  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, InertiaDecaysByTheDecelerationRate) {
  scroll->setVelocity({0, 1000});
  h.Step(h.FramesFor(1.0));
  // One second keeps decelerationRate of the speed.
  EXPECT_NEAR(scroll->velocity().y, 135, 1);
  float moved = y();
  // The integral of 1000 * 0.135^t over a second (about 432), less half a step of the speed lost,
  // since each step slows down before it moves.
  EXPECT_NEAR(moved, 1000 * (1 - 0.135f) / std::log(1 / 0.135f) - (1000 - 135) / 128.0f, 1);
  float before = scroll->velocity().y;
  h.Step();
  EXPECT_LT(scroll->velocity().y, before);
  h.Step(h.FramesFor(5.0));
  EXPECT_EQ(scroll->velocity().y, 0);
  float rest = y();
  h.Step(10);
  EXPECT_EQ(y(), rest);
}

TEST_F(ScrollRectTest, ClampedMovementNeverLeavesTheContent) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->setVelocity({0, 8000});
  for (int i = 0; i < 200; ++i) {
    h.Step();
    ASSERT_LE(y(), 1200 + 1e-3);
  }
  EXPECT_FLOAT_EQ(y(), 1200);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);
  scroll->setVelocity({0, -8000});
  h.Step(200);
  EXPECT_NEAR(y(), 0, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5);
}

TEST_F(ScrollRectTest, ElasticEdgeStretchesLessThanTheDragAndSpringsBack) {
  Down({270, 480});
  Move({270, 440});  // the drag begins here
  Move({270, 380});  // pull the content down 60 px = 120 units past its top edge
  float pulled = y();
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -120);
  EXPECT_FLOAT_EQ(pulled, -RubberDelta(120, 400));
  Up({270, 380});
  float last = y();
  for (int i = 0; i < h.FramesFor(1.0); ++i) {
    h.Step();
    ASSERT_GE(y(), last - 1e-3) << "moves back up without turning around";
    last = y();
  }
  EXPECT_NEAR(y(), 0, 0.5);
}

TEST_F(ScrollRectTest, AFlingKeepsMovingAfterRelease) {
  Down({270, 400});
  for (int i = 1; i <= 4; ++i) Move({270.0f, 400.0f + 20 * i});
  Up({270, 480});
  // Dragged 60 px (120 units) from where the drag began, then coasting from the release frame on.
  float released = y();
  EXPECT_GT(released, 120);
  EXPECT_GT(scroll->velocity().y, 100);
  h.Step(10);
  EXPECT_GT(y(), released);
}

TEST_F(ScrollRectTest, StopMovementHaltsTheContent) {
  scroll->setVelocity({0, 2000});
  h.Step(5);
  scroll->StopMovement();
  float at = y();
  h.Step(5);
  EXPECT_EQ(y(), at);
  EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
}

TEST_F(ScrollRectTest, NormalizedPosition) {
  std::vector<Vector2> changes;
  scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
  h.Step();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  scroll->setVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(y(), 1200);
  scroll->setVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(y(), 900);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.25f);
  h.Step();
  ASSERT_FALSE(changes.empty());
  EXPECT_FLOAT_EQ(changes.back().y, 0.25f);
  // Content no wider than the view: 0 or 1 by which side sticks out.
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
  // Switched-off axes do not move.
  scroll->vertical = false;
  scroll->setVelocity({0, 1000});
  h.Step(5);
  EXPECT_FLOAT_EQ(y(), 900);
}

TEST_F(ScrollRectTest, ADisabledScrollViewIgnoresDrags) {
  scroll->setEnabled(false);
  Down({270, 400});
  Move({270, 450});
  Up({270, 450});
  EXPECT_EQ(y(), 0);
  scroll->setEnabled(true);
  Down({270, 400});
  Move({270, 420});
  Move({270, 450});
  Up({270, 450});
  EXPECT_GT(y(), 0);
}

}  // namespace
}  // namespace uitest
