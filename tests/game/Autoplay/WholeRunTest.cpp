// Whole runs of the real program under --autoplay, from a fresh save.
#include <gtest/gtest.h>

#include <future>

#include "ArenaSystem/ArenaProps.h"
#include "Core/GameData.h"
#include "Gameplay/Units/BaseUnitProps.h"
#include "Gameplay/Units/UnitRoster.h"
#include "ProgramRun.h"

namespace Quorvane::testing {
namespace {

// The first run's guided match, three more matches and the menus between them.
constexpr long long kWholeRunFrames = 34000;

TEST(WholeRun, AFreshSaveFinishesTheGuidedFirstMatchAndThreeMoreWithTheRecordInStep) {
  ProgramRun run = RunAutoplay("whole", kWholeRunFrames, 1);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_TRUE(run.Lines("[error]").empty()) << run.Lines("[error]").front();
  const auto results = run.Lines("[MatchEndChecks] Match settled");
  ASSERT_GE(results.size(), 4u) << run.log;
  EXPECT_FALSE(run.Lines("[AutoPlayer] Presses PlayButton").empty());
  EXPECT_FALSE(run.Lines("[AutoPlayer] Presses LeaveButton").empty());

  std::string error;
  auto saved = GameData::FromJson(run.saved, error);
  ASSERT_TRUE(saved) << error;
  EXPECT_TRUE(saved->IsGameplayTutorialCompleted);
  EXPECT_TRUE(saved->IsDeckCardUpgradeTutorialCompleted);
  EXPECT_TRUE(saved->IsBaseUpgradeTutorialCompleted);

  // Replays the settlements the log reports over a fresh record.
  const ArenaList arenas = ArenaProps::LoadAll();
  ASSERT_FALSE(arenas.empty());
  const ArenaProps& first = *arenas.front();
  int total = 0, trophies = 0, coins = 0, gems = 0;
  bool guided = true;
  for (const std::string& line : results) {
    if (line.ends_with("won")) {
      total += first.WinAmount;
      trophies += first.WinAmount;
      coins += guided ? first.TutorialCompleteCoinReward : first.CoinRewardsOnLevelPass.at(0);
      gems += guided ? first.TutorialCompleteGemReward : first.GemRewardsOnLevelPass.at(0);
      guided = false;
    } else {
      trophies = std::max(0, trophies - first.LoseAmount);
    }
  }
  EXPECT_EQ(saved->CurrentArenaIndex, 0);
  EXPECT_EQ(saved->TotalTrophies, total);
  ASSERT_FALSE(saved->Arenas.empty());
  EXPECT_EQ(saved->Arenas[0].Trophies, trophies);
  // What the upgrades the record shows have cost: raising level L is paid with entry L + 1.
  auto roster = UnitRoster::Load();
  ASSERT_TRUE(roster);
  auto paid = [](const std::vector<int>& costs, int level) {
    int sum = 0;
    for (int l = 1; l <= level && l < static_cast<int>(costs.size()); ++l) sum += costs[static_cast<size_t>(l)];
    return sum;
  };
  int upgrades = 0;
  for (const SerializableGameUnits& unit : saved->Units)
    if (const UnitRoster::Unit* kind = roster->Find(unit.Id)) upgrades += paid(kind->UpgradeCosts(), unit.Level);
  EXPECT_GT(upgrades, 0) << "the guided card upgrade";
  const BaseUnitProps& base = roster->Base();
  const int headquarters = paid(base.BaseCoinGenCosts, saved->CurrentBaseCoinGenProgress) +
                           paid(base.BaseHealthCosts, saved->CurrentBaseHealthProgress) +
                           paid(base.BaseAttackCosts, saved->CurrentBaseAttackProgress);
  EXPECT_EQ(saved->Coins, coins - upgrades);
  EXPECT_EQ(saved->Gems, gems - headquarters);
}

TEST(WholeRun, TheSameSeedLeavesTheSameSavedFileAndAnotherSeedAnotherOne) {
  constexpr long long frames = 12000;
  // Side by side, each in a process and a folder of its own. Only the matches' results reach the
  // saved file, and two seeds may well share them, so other seeds are asked for a different file.
  std::vector<std::future<ProgramRun>> runs;
  for (unsigned long long seed : {42ull, 42ull, 43ull, 44ull, 45ull, 46ull})
    runs.push_back(std::async(std::launch::async, [seed, n = runs.size()] {
      return RunAutoplay("seed-" + std::to_string(n), frames, seed);
    }));
  std::vector<ProgramRun> done;
  for (auto& run : runs) done.push_back(run.get());
  ASSERT_EQ(done[0].exitCode, 0);
  ASSERT_FALSE(done[0].saved.empty());
  EXPECT_EQ(done[0].saved, done[1].saved);
  bool anotherFile = false;
  for (size_t i = 2; i < done.size(); ++i) anotherFile = anotherFile || done[i].saved != done[0].saved;
  EXPECT_TRUE(anotherFile) << "four other seeds left the same saved file";
}

}  // namespace
}  // namespace Quorvane::testing
