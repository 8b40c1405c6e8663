/*
 * Drives the domination panel with shares and unit counts and reads back what it would draw: the x
 * scale of two bars, two count labels and two crowns. The enemy's bar shows what the player's
 * share leaves over, so the two scales add up to 1. SetData takes the share from the caller, while
 * SetCounts works it out from the counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Gameplay/UI/Domination/DominationPanel.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

class DominationPanelTest : public ::testing::Test {
 protected:
  // The canvas component goes on first, because Create needs the rect transform that comes with it
  // as the parent.
  DominationPanelTest() {
    engine::Object& c = h.world().CreateObject("Canvas");
    c.AddComponent<engine::Canvas>();
    panel = &DominationPanel::Create(*c.GetComponent<engine::RectTransform>());
  }
  // A bar's length is its horizontal scale, from 0 for empty to 1 for full.
  float PlayerScale() const { return panel->PlayerProgress->transform().localScale().x; }
  float EnemyScale() const { return panel->EnemyProgress->transform().localScale().x; }
  bool PlayerCrown() const { return panel->PlayerCrown->activeSelf(); }
  bool EnemyCrown() const { return panel->EnemyCrown->activeSelf(); }

  engine::testing::Harness h;
  DominationPanel* panel = nullptr;
};

TEST_F(DominationPanelTest, ATieGivesThePlayerTheCrownAndHalfBars) {
  panel->SetData(0.5f, 10, 10);
  EXPECT_TRUE(PlayerCrown());
  EXPECT_FALSE(EnemyCrown());
  EXPECT_FLOAT_EQ(PlayerScale(), 0.5f);
  EXPECT_FLOAT_EQ(EnemyScale(), 0.5f);
  EXPECT_EQ(panel->PlayerCountText->text(), "10");
  EXPECT_EQ(panel->EnemyCountText->text(), "10");
  EXPECT_FLOAT_EQ(panel->PlayerProgress->transform().localScale().y, 1);
}

TEST_F(DominationPanelTest, TheLeaderWearsTheCrown) {
  panel->SetData(0.25f, 5, 15);
  EXPECT_FALSE(PlayerCrown());
  EXPECT_TRUE(EnemyCrown());
  EXPECT_FLOAT_EQ(PlayerScale(), 0.25f);
  EXPECT_FLOAT_EQ(EnemyScale(), 0.75f);
  EXPECT_EQ(panel->EnemyCountText->text(), "15");

  panel->SetData(0.6f, 12, 8);
  EXPECT_TRUE(PlayerCrown());
  EXPECT_FALSE(EnemyCrown());
}

TEST_F(DominationPanelTest, SharesOutsideTheBarAreClampedAndNaNSplitsEvenly) {
  // 1.4 is shown as 1 and leaves the enemy 0; -0.5 is shown as 0 and leaves 1. NaN passes through
  // ordinary comparisons as false, so it needs a case of its own.
  const std::pair<float, float> cases[] = {{1.4f, 1}, {-0.5f, 0}, {std::nanf(""), 0.5f}, {0.3f, 0.3f}};
  for (auto [given, shown] : cases) {
    panel->SetData(given, 1, 1);
    EXPECT_FLOAT_EQ(PlayerScale(), shown) << given;
    EXPECT_FLOAT_EQ(EnemyScale(), 1 - shown) << given;
    EXPECT_FALSE(std::isnan(PlayerScale()));
  }
}

TEST_F(DominationPanelTest, SharesFromCountsAlone) {
  // 3 of 4 units give 0.75. With no units the division would be 0 / 0, so an even split is
  // expected, with the crown going to the player as in a tie.
  panel->SetCounts(3, 1);
  EXPECT_FLOAT_EQ(panel->PlayerShare(), 0.75f);
  EXPECT_FLOAT_EQ(EnemyScale(), 0.25f);
  panel->SetCounts(0, 0);  // nothing counted yet
  EXPECT_FLOAT_EQ(panel->PlayerShare(), 0.5f);
  EXPECT_TRUE(PlayerCrown());
}

TEST_F(DominationPanelTest, APanelWithoutWidgetsOnlyKeepsTheShare) {
  // Added directly instead of through Create, so no widgets are attached and SetData has to store
  // the share without touching them.
  auto& bare = h.world().CreateObject("Bare").AddComponent<DominationPanel>();
  bare.SetData(0.8f, 8, 2);
  EXPECT_FLOAT_EQ(bare.PlayerShare(), 0.8f);
}

}  // namespace
}  // namespace Quorvane
