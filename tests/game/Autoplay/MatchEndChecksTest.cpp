// The development checks a match end must pass: the expected settlement and the broken rules
// they report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ArenaSystem/ArenaProps.h"
#include "Core/LocalDB.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/MatchEndChecks.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"

namespace Quorvane::testing {
namespace {

// The same trophy count goes into the overall total and the first arena, so a case can show the
// two drifting apart. The 100 coins and 5 gems are the base the expected amounts in the case table
// build on.
GameData Record(int trophies, bool tutorialDone, bool rewardsShown = false) {
  GameData data;
  data.IsGameplayTutorialCompleted = tutorialDone;
  data.Coins = 100;
  data.Gems = 5;
  data.TotalTrophies = trophies;
  data.Arenas.resize(2);
  data.Arenas[0].Trophies = trophies;
  data.Arenas[0].IsRewardsShown = rewardsShown;
  return data;
}

TEST(MatchEndSettlement, OneSettlementPerResult) {
  ArenaProps arena;
  arena.WinAmount = 30;
  arena.LoseAmount = 15;
  // Settled is passed just the record, the arena and the result, so the rewards have to reach it
  // through these static fields, set before the first call.
  BattleProperties::LevelPassCoinReward = 25;
  BattleProperties::LevelPassGemReward = 1;
  BattleProperties::TutorialCompleteCoinAmount = 200;
  BattleProperties::TutorialCompleteGemAmount = 10;
  struct Case {
    const char* name;
    GameData before;
    bool won;
    int total, arenaTrophies, coins, gems;
  };
  // A guided win pays 200 coins and 10 gems (100 + 200 = 300, 5 + 10 = 15), a later win 25 and 1.
  // A loss takes 15 from the arena but leaves the total: 40 stays 40 while the arena drops to 25,
  // and 10 - 15 stops at 0. Once rewards are shown, a win raises just the total. 2147483640 + 30
  // would overflow an int, so both counts stop at 2147483647.
  const Case cases[] = {
      {"guided win", Record(0, false), true, 30, 30, 300, 15},
      {"win", Record(40, true), true, 70, 70, 125, 6},
      {"loss", Record(40, true), false, 40, 25, 100, 5},
      {"loss at the floor", Record(10, true), false, 10, 0, 100, 5},
      {"win over shown rewards", Record(40, true, true), true, 70, 40, 125, 6},
      {"win at the int limit", Record(2147483640, true), true, 2147483647, 2147483647, 125, 6},
  };
  for (const Case& c : cases) {
    GameData after = MatchEndChecks::Settled(c.before, arena, c.won);
    EXPECT_EQ(after.TotalTrophies, c.total) << c.name;
    EXPECT_EQ(after.Arenas[0].Trophies, c.arenaTrophies) << c.name;
    EXPECT_EQ(after.Coins, c.coins) << c.name;
    EXPECT_EQ(after.Gems, c.gems) << c.name;
    // A win sets the flag, and a loss must not clear one already set.
    EXPECT_EQ(after.IsGameplayTutorialCompleted, c.before.IsGameplayTutorialCompleted || c.won) << c.name;
  }
}

struct MatchEndRules : ::testing::Test {
  engine::testing::Harness h;
};

TEST_F(MatchEndRules, AQuietBattleBreaksNothing) {
  h.world().CreateObject("Unit").transform().setPosition({1, 2, 3});
  h.Step();
  EXPECT_TRUE(MatchEndChecks::CheckBattle(h.world()).empty());
}

TEST_F(MatchEndRules, ReportsANaNPositionAFrozenClockAndANegativeCount) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  h.world().CreateObject("Lost").transform().setPosition({nan, 0, 0});
  h.world().time().setTimeScale(0);
  auto& db = h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
  db.Configure({"Swordsman"}, {"Swordsman"}, 1);
  db.LoadGameData();
  db.GameData()->Coins = -5;
  h.Step();
  auto broken = MatchEndChecks::CheckBattle(h.world());
  // The size is asserted before indexing, and the reports come in a fixed order: position, time
  // scale, record.
  ASSERT_EQ(broken.size(), 3u);
  EXPECT_NE(broken[0].find("Lost stands at a NaN position"), std::string::npos) << broken[0];
  EXPECT_NE(broken[1].find("time scale"), std::string::npos) << broken[1];
  EXPECT_NE(broken[2].find("below zero"), std::string::npos) << broken[2];
}

}  // namespace
}  // namespace Quorvane::testing
