/*
 * Checks how LocalDB loads, repairs and writes GameData.json. Tests put chosen bytes at the save
 * path, make a LocalDB with a small catalogue and load it, then compare the record in memory and
 * the bytes on disk. A load also writes the record back, so the file can be checked without a
 * separate save. Later tests cover failed writes, saves before a load, the currency cache and
 * duplicate services.
 */
#include <gtest/gtest.h>

#include "../common/TestFiles.h"

#include <fstream>
#include <sstream>

#include "Core/FileManager.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Compared byte for byte, so key order and the lack of spaces matter. Units in the starter deck
// begin unlocked and in use, Archer begins locked, and only the first arena is open. A new saved
// field or a changed default has to be entered here too.
constexpr const char* kFresh =
    "{\"IsAudioOn\":true,\"IsMusicOn\":true,\"IsVibrationOn\":true,\"CurrentBaseCoinGenProgress\":0,"
    "\"CurrentBaseHealthProgress\":0,\"CurrentBaseAttackProgress\":0,\"Gems\":0,\"Coins\":0,"
    "\"Units\":[{\"Id\":\"Swordsman\",\"Level\":0,\"Unlocked\":true,\"IsInUse\":true},"
    "{\"Id\":\"Archer\",\"Level\":0,\"Unlocked\":false,\"IsInUse\":false},"
    "{\"Id\":\"Barracks\",\"Level\":0,\"Unlocked\":true,\"IsInUse\":true}],"
    "\"Arenas\":[{\"IsRewardsShown\":false,\"IsUnlockedShown\":true,\"Trophies\":0,\"IsUnlocked\":true,"
    "\"CurrentAIBrainIndex\":0,\"CurrentMapIndex\":0},"
    "{\"IsRewardsShown\":false,\"IsUnlockedShown\":false,\"Trophies\":0,\"IsUnlocked\":false,"
    "\"CurrentAIBrainIndex\":0,\"CurrentMapIndex\":0}],"
    "\"CurrentArenaIndex\":0,\"TotalTrophies\":0,\"ShouldShowNotifInDeck\":false,\"ShouldShowNotifInBase\":false,"
    "\"IsGameplayTutorialCompleted\":false,\"IsDeckCardUpgradeTutorialCompleted\":false,"
    "\"IsBaseUpgradeTutorialCompleted\":false}";

// A world with a LocalDB over a small catalogue: three units (two in the starter deck, one twice) and
// two arenas.
struct LocalDBTest : ::testing::Test {
  engine::testing::Harness h;
  LocalDB* db = nullptr;

  std::filesystem::path SavePath() const { return h.dataDir() / "GameData.json"; }

  LocalDB& Make() {
    db = &h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
    // The deck's repeated id and its id outside the catalogue must leave no trace: the fresh
    // record still holds exactly three units.
    db->Configure({"Swordsman", "Archer", "Barracks"}, {"Swordsman", "Barracks", "Swordsman", "NotInCatalogue"}, 2);
    return *db;
  }
};

TEST_F(LocalDBTest, FirstStartWritesTheFreshRecordInItsCompactForm) {
  Make().LoadGameData();
  EXPECT_TRUE(db->DataLoaded());
  EXPECT_EQ(ReadFile(SavePath()), kFresh);
}

TEST_F(LocalDBTest, AnEmptyFileActsLikeAMissingOne) {
  WriteFile(SavePath(), "");
  Make().LoadGameData();
  EXPECT_EQ(ReadFile(SavePath()), kFresh);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(LocalDBTest, ASavedFileLoadsAndIsWrittenBackByteForByte) {
  std::string saved = kFresh;
  // The lengths 9 and 17 cover the whole old text, key, colon and the digit 0, so only the number
  // changes.
  saved.replace(saved.find("\"Coins\":0"), 9, "\"Coins\":1234");
  saved.replace(saved.find("\"TotalTrophies\":0"), 17, "\"TotalTrophies\":77");
  WriteFile(SavePath(), saved);
  Make().LoadGameData();
  EXPECT_EQ(db->GameData()->Coins, 1234);
  EXPECT_EQ(ReadFile(SavePath()), saved);
}

TEST_F(LocalDBTest, MissingKeysReadAsZeroAndUnknownKeysAreDropped) {
  // IsMusicOn is left out on purpose: a fresh record has it true, but a key missing from an
  // existing save reads as false.
  WriteFile(SavePath(), "{\"Coins\":5,\"Bogus\":[1,2],\"IsAudioOn\":true}");
  Make().LoadGameData();
  GameData& d = *db->GameData();
  EXPECT_EQ(d.Coins, 5);
  EXPECT_EQ(d.TotalTrophies, 0);
  EXPECT_FALSE(d.IsMusicOn);
  // The catalogue's units and arenas the save lacked were appended as fresh records.
  ASSERT_EQ(d.Units.size(), 3u);
  EXPECT_TRUE(d.Units[0].Unlocked);
  ASSERT_EQ(d.Arenas.size(), 2u);
  EXPECT_TRUE(d.Arenas[0].IsUnlocked);
  EXPECT_EQ(ReadFile(SavePath()).find("Bogus"), std::string::npos);
}

TEST_F(LocalDBTest, RecordsAreAppendedNeverTrimmed) {
  // Saved entries keep their places, even Retired, which the catalogue lacks. The missing
  // catalogue units follow in catalogue order, so 2 saved + 2 added = 4. Three saved arenas stay
  // three although only two are configured.
  WriteFile(SavePath(),
            "{\"Units\":[{\"Id\":\"Retired\",\"Level\":3,\"Unlocked\":true,\"IsInUse\":false},"
            "{\"Id\":\"Archer\",\"Level\":2,\"Unlocked\":true,\"IsInUse\":true}],\"Arenas\":[{\"Trophies\":9,\"IsUnlocked\":true},"
            "{},{}]}");
  Make().LoadGameData();
  GameData& d = *db->GameData();
  ASSERT_EQ(d.Units.size(), 4u);
  EXPECT_EQ(d.Units[0].Id, "Retired");
  EXPECT_EQ(d.Units[1].Level, 2);
  EXPECT_EQ(d.Units[2].Id, "Swordsman");
  EXPECT_EQ(d.Units[3].Id, "Barracks");
  EXPECT_EQ(d.Arenas.size(), 3u);
  EXPECT_EQ(d.Arenas[0].Trophies, 9);
}

TEST_F(LocalDBTest, AnUnreadableSaveIsMovedAsideWithItsBytesAndTheStartGoesOn) {
  // Three ways to be unreadable: JSON cut off after 40 characters, bytes that are not JSON, and
  // valid JSON whose root is an array instead of an object.
  for (std::string bad : {std::string(kFresh).substr(0, 40), std::string("garbage \x01\x02 not json"), std::string("[1,2,3]")}) {
    SCOPED_TRACE(bad);
    WriteFile(SavePath(), bad);
    auto& obj = h.world().CreateObject("db");
    auto& fresh = obj.AddComponent<LocalDB>();
    fresh.Configure({"Swordsman", "Archer", "Barracks"}, {"Swordsman", "Barracks"}, 2);
    fresh.LoadGameData();
    EXPECT_TRUE(fresh.DataLoaded());
    EXPECT_EQ(ReadFile(SavePath()), kFresh);
    bool found = false;
    // Matches by the start of the name, so whatever follows "corrupt" is accepted. The bytes are
    // compared as well, because files set aside in earlier passes may lie in the same folder.
    for (auto& e : std::filesystem::directory_iterator(h.dataDir()))
      if (e.path().filename().string().rfind("GameData.json.corrupt", 0) == 0 && ReadFile(e.path()) == bad) found = true;
    EXPECT_TRUE(found) << "the old bytes are kept beside the new save";
    EXPECT_GE(h.log().Count(engine::LogLevel::Error, "GameData.json"), 1);
    // Ends this pass's service before the next pass adds one, since a second LocalDB beside a
    // living one counts as a duplicate and is destroyed.
    h.world().Destroy(obj);
    h.Step();
  }
}

TEST_F(LocalDBTest, AFailedWriteLogsOneErrorAndKeepsTheChange) {
  Make().LoadGameData();
  std::filesystem::remove(SavePath());
  std::filesystem::create_directory(SavePath());  // a folder where the file should be: the rename fails
  // Drops earlier messages so the counts below cover this one save.
  h.log().Clear();
  db->GameData()->Coins = 99;
  db->SaveGameData();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1);
  // Together with the total above, this shows that the single error logged is the write failure.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Failed to write file at"), 1);
  EXPECT_EQ(db->GameData()->Coins, 99);
  // Frees the path before teardown, when the service saves once more as it ends.
  std::filesystem::remove(SavePath());
}

// A file written here would be taken for a real save by the next load.
TEST_F(LocalDBTest, ASaveBeforeAnyLoadWritesNothing) {
  Make().SaveGameData();
  EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(LocalDBTest, ASaveRefreshesTheCurrencyCacheFirst) {
  Make().LoadGameData();
  auto& currency = h.world().CreateObject("Currency").AddComponent<CurrencyManager>();
  currency.LocalDB = db;
  currency.Init();
  // The record is changed without calling Init, so the manager can only show 250 and 7 if the save
  // itself refreshes it.
  db->GameData()->Coins += 250;
  db->GameData()->Gems = 7;
  db->SaveGameData();
  EXPECT_EQ(currency.Coins, 250);
  EXPECT_EQ(currency.Gems, 7);
}

TEST_F(LocalDBTest, ALaterDuplicateIsDestroyedAndInstanceStays) {
  Make().LoadGameData();
  EXPECT_EQ(LocalDB::Instance, db);
  h.world().RegisterScene("Later", [](engine::Scene& s) { s.CreateObject("Another").AddComponent<LocalDB>(); });
  h.world().LoadScene("Later");
  // Gives the world frames in which to carry out the duplicate's destruction before looking for it
  // by name.
  h.Step(2);
  EXPECT_EQ(LocalDB::Instance, db);
  EXPECT_EQ(h.world().Find("Another"), nullptr);
  EXPECT_NE(h.world().Find("LocalDB"), nullptr) << "the service survived the scene load";
}

}  // namespace
}  // namespace Quorvane
