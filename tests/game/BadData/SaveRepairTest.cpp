/*
 * Writes a damaged save, lets LocalDB load it under known limits, and compares the rewritten file
 * and the logged warnings with what the table row expects. WrittenSave supplies the healthy
 * record: one copy is edited to break it, a second to state the repaired result. The file and the
 * limits must both be in place before LoadGameData, because the repair happens during that load.
 * Two separate tests cover a save that needs no repair and the price lookup for levels at the ends
 * of the int range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>

#include "../common/TestFiles.h"
#include "Core/LocalDB.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Menu/Deck/UnitCardProps.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using Json = nlohmann::ordered_json;

// A save as the game writes it for a catalogue of two walkers and one building, one arena.
Json WrittenSave() {
  // Parsed afresh on each call, so edits to one copy never reach another. The ordered JSON type
  // keeps the keys as listed here, and its comparison takes their order into account, so this
  // order has to match the one the game writes.
  return Json::parse(R"({"IsAudioOn":true,"IsMusicOn":true,"IsVibrationOn":true,"CurrentBaseCoinGenProgress":1,
    "CurrentBaseHealthProgress":0,"CurrentBaseAttackProgress":2,"Gems":5,"Coins":120,
    "Units":[{"Id":"Knight","Level":3,"Unlocked":true,"IsInUse":true},
             {"Id":"Archer","Level":0,"Unlocked":true,"IsInUse":true},
             {"Id":"Barracks","Level":1,"Unlocked":true,"IsInUse":false}],
    "Arenas":[{"IsRewardsShown":false,"IsUnlockedShown":true,"Trophies":40,"IsUnlocked":true,
               "CurrentAIBrainIndex":0,"CurrentMapIndex":0}],
    "CurrentArenaIndex":0,"TotalTrophies":40,"ShouldShowNotifInDeck":false,"ShouldShowNotifInBase":false,
    "IsGameplayTutorialCompleted":true,"IsDeckCardUpgradeTutorialCompleted":false,
    "IsBaseUpgradeTutorialCompleted":false})");
}

// Each row breaks a written save one way; the load repairs it with one warning and writes the
// repaired record back, and everything else the player owns is as it was.
struct Repair {
  // The warning text is counted against warnings, and so is the total number of warnings, so a
  // repair that logs something extra fails its row.
  const char* name;
  std::function<void(Json&)> breakIt;
  std::function<void(Json&)> expect;  // applied to the written save: the record the load must write
  const char* warning;
  int warnings = 1;
};

// Levels are clamped to the limits set in Make: Knight and Archer end at 4, and a negative level
// becomes 0. 99999999999 does not fit an int, so it must be clamped before it is narrowed. The
// headquarters row breaks two values, -1 to 0 and 12 to 9, and expects a warning for each, while
// negative coins and gems share one.
const Repair kRepairs[] = {
    {"level_past_the_top", [](Json& s) { s["Units"][0]["Level"] = INT_MAX; },
     [](Json& s) { s["Units"][0]["Level"] = 4; }, "The saved level"},
    {"level_larger_than_an_int", [](Json& s) { s["Units"][1]["Level"] = 99999999999LL; },
     [](Json& s) { s["Units"][1]["Level"] = 4; }, "The saved level"},
    {"negative_level", [](Json& s) { s["Units"][2]["Level"] = -7; }, [](Json& s) { s["Units"][2]["Level"] = 0; },
     "The saved level"},
    {"headquarters_levels_out_of_range",
     [](Json& s) { s["CurrentBaseHealthProgress"] = -1; s["CurrentBaseAttackProgress"] = 12; },
     [](Json& s) { s["CurrentBaseHealthProgress"] = 0; s["CurrentBaseAttackProgress"] = 9; }, "The saved level", 2},
    {"negative_coins_and_gems", [](Json& s) { s["Coins"] = -2147483349; s["Gems"] = -1; },
     [](Json& s) { s["Coins"] = 0; s["Gems"] = 0; }, "negative coins or gems"},
    {"duplicate_unit_records",
     [](Json& s) {
       // The 500 extra Knights are locked and at level 0. Nothing is expected to change, so the
       // original at level 3 must survive, and one warning has to cover them all.
       for (int i = 0; i < 500; ++i) s["Units"].push_back({{"Id", "Knight"}, {"Level", 0}, {"Unlocked", false}, {"IsInUse", true}});
     },
     [](Json&) {}, "twice or more"},
    {"more_cards_in_use_than_slots",
     [](Json& s) { s["Units"][2]["IsInUse"] = true; },
     [](Json& s) { s["Units"][2]["IsInUse"] = false; }, "more cards in the deck"},
};

// Runs each repair row in its own world and data folder.
class SaveRepair : public ::testing::TestWithParam<Repair> {
 protected:
  // Returns the database before it has loaded anything, leaving the moment of the load to the
  // test. With two deck slots and Knight and Archer already in use, marking Barracks as well makes
  // three, and Barracks is the one taken out.
  LocalDB& Make() {
    auto& db = h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
    db.Configure({"Knight", "Archer", "Barracks"}, {"Knight", "Archer"}, 1);
    SaveLimits limits;
    limits.UnitMaxLevels = {{"Knight", 4}, {"Archer", 4}, {"Barracks", 2}};
    limits.CoinGenMaxLevel = limits.HealthMaxLevel = limits.AttackMaxLevel = 9;
    limits.DeckSlots = 2;
    db.SetLimits(limits);
    return db;
  }
  engine::testing::Harness h;
};

TEST_P(SaveRepair, TheLoadRepairsWithOneWarningAndKeepsTheRest) {
  Json broken = WrittenSave();
  GetParam().breakIt(broken);
  testing::WriteFile(h.dataDir() / "GameData.json", broken.dump());
  Make().LoadGameData();
  Json expected = WrittenSave();
  GetParam().expect(expected);
  // Compares whole records, so a repair that disturbs a field the row did not break fails too.
  EXPECT_EQ(Json::parse(testing::ReadFile(h.dataDir() / "GameData.json")), expected);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, GetParam().warning), GetParam().warnings);
  // Counts warnings of any text, which catches a second complaint about the same damage.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), GetParam().warnings);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveRepair, ::testing::ValuesIn(kRepairs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveRepairLimits, ASaveInsideItsLimitsIsLeftAloneWithoutAWord) {
  engine::testing::Harness h;
  testing::WriteFile(h.dataDir() / "GameData.json", WrittenSave().dump());
  auto& db = h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
  db.Configure({"Knight", "Archer", "Barracks"}, {"Knight", "Archer"}, 1);
  // The same limits as in Make, given by position instead of by name.
  db.SetLimits({{{"Knight", 4}, {"Archer", 4}, {"Barracks", 2}}, 9, 9, 9, 2});
  db.LoadGameData();
  // Compares the raw text, not parsed JSON, so even a rewrite that changed nothing but the spacing
  // would be caught.
  EXPECT_EQ(testing::ReadFile(h.dataDir() / "GameData.json"), WrittenSave().dump());
  EXPECT_EQ(h.log().Entries().size(), 0u);
}

// The price of leaving level L is entry L + 1, so level 1 costs entry 2, which is 25. Level 2 is
// the top and gives -1. For INT_MAX the sum L + 1 would overflow, so the level has to be tested
// before the addition; INT_MIN must not become a negative index.
TEST(NextPrice, ALevelAtTheIntLimitHasNoNextPriceInsteadOfWrapping) {
  engine::testing::Harness h;
  engine::Object& o = h.world().CreateObject("Knight");
  // Deactivated before the component is added, so the unit serves as a holder of props and is not
  // active while they are edited.
  o.SetActive(false);
  auto& knight = o.AddComponent<BattleUnit>();
  knight._battleUnitProps.MaxLevel = 2;
  knight._battleUnitProps.UpgradeCosts = {0, 10, 25};
  EXPECT_EQ(UnitCardProps::NextPrice(knight, INT_MAX), -1);
  EXPECT_EQ(UnitCardProps::NextPrice(knight, INT_MIN), -1);
  EXPECT_EQ(UnitCardProps::NextPrice(knight, 1), 25);
  EXPECT_EQ(UnitCardProps::NextPrice(knight, 2), -1);
  knight._battleUnitProps.UpgradeCosts.clear();
  EXPECT_EQ(UnitCardProps::CostTable(knight), nullptr) << "an empty table: the kind cannot be upgraded";
}

}  // namespace
}  // namespace Quorvane
