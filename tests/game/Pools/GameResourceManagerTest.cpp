/*
 * Checks the resource counter in three parts: the formatting of amounts, the amounts a match
 * starts with when there is no save, and a HUD wired by hand. The HUD test changes the amount
 * field directly and steps a frame before it reads the label, while UpdateProgress scales the bar
 * at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/LocalDB.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

TEST(GameResourceManagerTest, AmountsAreShownWithUpToTwoDecimals) {
  // 1.256 rounds to 1.26; 2.5 and 3 show that trailing zeros and a bare point are dropped.
  const std::pair<float, const char*> cases[] = {{2.5f, "2.5"}, {3, "3"}, {1.256f, "1.26"}, {0, "0"}, {10.1f, "10.1"}};
  for (auto [amount, text] : cases) EXPECT_EQ(GameResourceManager::FormatAmount(amount), text) << amount;
}

TEST(GameResourceManagerTest, FirstMatchStartsThreeAndTwoWithoutACompletedTutorial) {
  engine::testing::Harness h;
  // A save left over from another test could change the starting amounts, so its absence is
  // asserted first.
  ASSERT_EQ(LocalDB::Instance, nullptr);
  auto& resources = h.world().CreateObject("HUD").AddComponent<GameResourceManager>();
  EXPECT_FLOAT_EQ(resources.PlayerResourceAmount, 3);
  EXPECT_FLOAT_EQ(resources.AIResourceAmount, 2);
}

TEST(GameResourceManagerTest, LabelFollowsEarningAndSpendingAndTheBarShowsProgress) {
  engine::testing::Harness h;
  engine::Object& hud = h.world().CreateObject("HUD");
  // The component must not wake before its label and bar are set; once activated, it fills the
  // label without a step.
  hud.SetActive(false);
  auto& resources = hud.AddComponent<GameResourceManager>();
  engine::Object& label = h.world().CreateObject("CurrentRes", &hud.transform());
  auto& text = label.AddComponent<engine::Text>();
  engine::Object& bar = h.world().CreateObject("Progress", &hud.transform());
  auto& rect = bar.AddComponent<engine::RectTransform>();
  resources.CurrentRes = &text;
  resources.ProgressRect = &rect;
  hud.SetActive(true);
  EXPECT_EQ(text.text(), "3");

  resources.PlayerResourceAmount += 1.5f;  // income from the headquarters
  h.Step();
  EXPECT_EQ(text.text(), "4.5");
  resources.PlayerResourceAmount -= 4;  // a card paid
  h.Step();
  EXPECT_EQ(text.text(), "0.5");

  resources.UpdateProgress(0.25f);
  EXPECT_EQ(rect.transform().localScale(), (engine::Vector3{0.25f, 1, 1}));
  // An income frame passes a little over 1; the bar stays within its frame.
  for (auto [given, shown] : {std::pair{1.01f, 1.0f}, std::pair{-0.2f, 0.0f}}) {
    resources.UpdateProgress(given);
    EXPECT_EQ(rect.transform().localScale(), (engine::Vector3{shown, 1, 1})) << given;
  }
  EXPECT_TRUE(GameResourceManager::SameAmount(1.0f, 1.0f + 1e-8f));
  // The two amounts would show the same text, yet they must count as different.
  EXPECT_FALSE(GameResourceManager::SameAmount(1.0f, 1.001f));
}

}  // namespace
}  // namespace Quorvane
