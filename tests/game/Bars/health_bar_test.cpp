/*
 * Follows one health bar through its life: created hidden by the canvas, shown and filled on a
 * hit, drained on death, shown again, and hidden once its target is gone. Fill, level and colour
 * change as soon as UpdateFill is called, but the bar moves to its place during the world's step,
 * so position checks come after Step. Activating a bar resets it to full, which is why a caller
 * activates first and sets the share second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "engine/core/object.h"
#include "engine/render/billboard.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using engine::Vector3;

class HealthBarTest : public ::testing::Test {
 protected:
  // The canvas makes the bar and needs the target's transform for it, hence the order. The
  // target's height of 1.05 plus the offset of 2.5 used by Hit gives the 3.55 the position checks
  // expect.
  HealthBarTest() {
    canvas = &h.world().CreateObject("HealthBarCanvas").AddComponent<HealthBarCanvas>();
    target = &h.world().CreateObject("Unit");
    target->transform().setPosition({3, 1.05f, -2});
    bar = &canvas->CreateHealthBar(target->transform());
  }

  // What a unit does on a hit: show the bar, then redraw it.
  void Hit(float share, int level = 0, bool isPlayer = true) {
    // Must come before UpdateFill: activation refills the bar, so the other order would lose the
    // share.
    bar->gameObject().SetActive(true);
    bar->UpdateFill(share, level, isPlayer, true, {0, 2.5f, 0}, false, {});
  }

  engine::testing::Harness h;
  HealthBarCanvas* canvas = nullptr;
  engine::Object* target = nullptr;
  HealthBar* bar = nullptr;
};

// A new bar stays hidden until its owner first shows it, yet it is already listed by the canvas
// and tied to its target.
TEST_F(HealthBarTest, CreatedInactiveUnderTheCanvasFollowingItsTarget) {
  EXPECT_FALSE(bar->gameObject().activeSelf());
  EXPECT_EQ(bar->Target(), target);
  EXPECT_EQ(bar->transform().parent(), &canvas->transform());
  ASSERT_EQ(canvas->InstantiatedHealthBars.size(), 1u);
  EXPECT_EQ(canvas->InstantiatedHealthBars[0].Get(), bar);
  ASSERT_NE(bar->FillBar(), nullptr);
}

TEST_F(HealthBarTest, UpdateFillShowsShareLevelAndSideAndFollowsTheTarget) {
  Hit(0.4f, 0, true);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(bar->FillBar()->fill, 0.4f);
  EXPECT_EQ(bar->LevelText(), "1");  // level 0 shows 1
  EXPECT_TRUE(bar->LevelFrameShown());
  EXPECT_TRUE(bar->FillBar()->showLabel);
  EXPECT_EQ(bar->Tint(), bar->PlayerColor);
  EXPECT_EQ(bar->FillBar()->fillColor, bar->PlayerColor);

  h.Step();
  EXPECT_EQ(bar->transform().position(), (Vector3{3, 3.55f, -2}));
  target->transform().setPosition({5, 1.05f, 4});
  h.Step();
  // The target moved from (3, -2) to (5, 4) without another UpdateFill, so the bar must read the
  // target's position again at each step.
  EXPECT_EQ(bar->transform().position(), (Vector3{5, 3.55f, 4}));

  // The fourth argument says whether the given offset counts. It is false here, so the 9 is
  // dropped in favour of the default. Level 6 is shown as 7 because levels are stored from zero.
  bar->UpdateFill(0.9f, 6, false, false, {0, 9, 0}, false, {});
  EXPECT_EQ(bar->LevelText(), "7");
  EXPECT_EQ(bar->Tint(), bar->EnemyColor);
  EXPECT_EQ(bar->WorldOffset, HealthBar::kDefaultOffset);  // not overridden: the default offset
}

TEST_F(HealthBarTest, WallBarHasNoLevelFrameAndAFixedAnchor) {
  bar->gameObject().SetActive(true);
  // Level -1 means there is no level to show, which hides the frame and the label. With the sixth
  // argument true the bar stands at the anchor plus the offset, (10, 0, 10) + (0, 4, 0), and no
  // longer follows its target.
  bar->UpdateFill(0.5f, -1, false, true, {0, 4, 0}, true, {10, 0, 10});
  EXPECT_FALSE(bar->LevelFrameShown());
  EXPECT_FALSE(bar->FillBar()->showLabel);
  h.Step();
  EXPECT_EQ(bar->transform().position(), (Vector3{10, 4, 10}));
  target->transform().setPosition({-7, 0, 0});
  h.Step();
  EXPECT_EQ(bar->transform().position(), (Vector3{10, 4, 10}));
}

struct FillCase {
  const char* name;
  float share;
  float shown;
};

// Joins the bar fixture with the row parameter, so each share is tried on a fresh bar.
class HealthBarFill : public HealthBarTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(HealthBarFill, ShowsAShareClampedToTheBar) {
  Hit(GetParam().share);
  EXPECT_FLOAT_EQ(bar->FillAmount(), GetParam().shown);
  EXPECT_FLOAT_EQ(bar->FillBar()->fill, GetParam().shown);
  EXPECT_FALSE(std::isnan(bar->FillBar()->fill));
}

// NaN shows as empty, while plus infinity is clamped to full and minus infinity to empty like any
// other share out of range.
INSTANTIATE_TEST_SUITE_P(Cases, HealthBarFill,
                         ::testing::Values(FillCase{"Inside", 0.25f, 0.25f}, FillCase{"Full", 1, 1},
                                           FillCase{"Overhealed", 1.5f, 1}, FillCase{"Negative", -0.2f, 0},
                                           FillCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
                                           FillCase{"Infinite", std::numeric_limits<float>::infinity(), 1},
                                           FillCase{"MinusInfinite", -std::numeric_limits<float>::infinity(), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthBarTest, DieDrainsFromTheLastFillToEmptyInATenthOfASecond) {
  Hit(0.6f, 2, true);
  bar->UpdateFill(0.6f, -1, true, true, {0, 2, 0}, false, {});  // frame hidden before the death
  // Die takes no share, so the drain has to begin from the 0.6 drawn last. Level and colour are
  // updated at once, and the offset is ignored because its override flag is false.
  bar->Die(2, false, false, {0, 5, 0});
  EXPECT_EQ(bar->LevelText(), "3");
  EXPECT_EQ(bar->Tint(), bar->EnemyColor);
  EXPECT_EQ(bar->WorldOffset, HealthBar::kDefaultOffset);
  EXPECT_FALSE(bar->LevelFrameShown());  // Die leaves the frame as it was

  // Three frames in, the fill must lie strictly between 0 and 0.6, which rules out both a jump to
  // empty and a drain that has not begun.
  h.Step(3);
  EXPECT_GT(bar->FillAmount(), 0.0f);
  EXPECT_LT(bar->FillAmount(), 0.6f);
  h.Step(h.FramesFor(0.1));
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0);
  EXPECT_FLOAT_EQ(bar->FillBar()->fill, 0);

  // Shown again for a new life: it starts full.
  bar->gameObject().SetActive(false);
  // Activation brings the fill back to 1. The ten steps after it show that no leftover of the old
  // drain pulls it down again.
  bar->gameObject().SetActive(true);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 1);
  h.Step(10);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 1);
}

TEST_F(HealthBarTest, DieWithAnAnchorPlacesTheBarThere) {
  bar->gameObject().SetActive(true);
  // The anchor (1, 0, 2) plus the offset (0, 4, 0) gives the expected place, so a dying bar can be
  // pinned in the same way as with UpdateFill.
  bar->Die(-1, true, true, {0, 4, 0}, true, {1, 0, 2});
  h.Step();
  EXPECT_EQ(bar->transform().position(), (Vector3{1, 4, 2}));
}

TEST_F(HealthBarTest, HidesAndIgnoresCallsOnceItsTargetIsDestroyed) {
  Hit(0.7f, 1);
  h.Step();
  h.world().Destroy(*target);
  // Gives the bar frames in which to notice that its target is gone and hide itself.
  h.Step(2);
  EXPECT_EQ(bar->Target(), nullptr);
  EXPECT_FALSE(bar->gameObject().activeSelf());

  // An owner that still calls gets nothing drawn.
  bar->gameObject().SetActive(true);
  Vector3 where = bar->transform().position();
  bar->UpdateFill(0.2f, 4, false, true, {0, 1, 0}, false, {});
  EXPECT_FLOAT_EQ(bar->FillAmount(), 1);  // enabled full, then the call was ignored
  EXPECT_EQ(bar->LevelText(), "2");
  // The ignored call also hides the bar again. The fill of 1 comes from the activation, not from
  // the 0.2 passed, and the text is still the 2 set by level 1.
  EXPECT_FALSE(bar->gameObject().activeSelf());
  bar->Die(0, true, false, {});
  EXPECT_EQ(bar->transform().position(), where);
}

TEST_F(HealthBarTest, KeepsFollowingAPooledTargetIntoItsNextLife) {
  Hit(0.3f);
  // The serial changes but the object stays the same. A bar that took the new serial for a
  // destroyed target would hide here and never serve the unit's next life.
  target->BumpLifeSerial();  // the pool took the unit back and handed it out again
  target->transform().setPosition({0, 1.05f, 0});
  Hit(1.0f, 3);
  h.Step();
  EXPECT_EQ(bar->Target(), target);
  EXPECT_TRUE(bar->gameObject().activeSelf());
  EXPECT_EQ(bar->LevelText(), "4");
  EXPECT_EQ(bar->transform().position(), (Vector3{0, 3.55f, 0}));
}

TEST_F(HealthBarTest, ADrainingBarDestroyedMidwayLeavesNothingRunning) {
  Hit(0.8f);
  bar->Die(0, true, false, {});
  h.Step();
  // Destroyed one step into the drain, while the tween still has frames left to run. There is no
  // value to compare afterwards; the test passes by getting through the remaining steps.
  h.world().Destroy(bar->gameObject());
  h.Step(20);  // the drain tween was tied to the bar's object
  SUCCEED();
}

}  // namespace
}  // namespace Quorvane
