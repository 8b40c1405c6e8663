// What the save's load says when the file or its folder is not what a save should be.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "../common/TestFiles.h"
#include "Core/FileManager.h"
#include "Core/LocalDB.h"
#include "CoinSystem/CoinTextController.h"
#include "Currency/CurrencyManager.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

namespace fs = std::filesystem;

struct SaveFileMessages : ::testing::Test {
  engine::testing::Harness h;
  fs::path SavePath() const { return h.dataDir() / "GameData.json"; }
  LocalDB& Load() {
    auto& db = h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
    db.Configure({"Knight"}, {"Knight"}, 1);
    db.LoadGameData();
    return db;
  }
};

TEST_F(SaveFileMessages, ReadingAMissingSaveMakesNoFile) {
  EXPECT_TRUE(FileManager::LoadFromFile("GameData.json", [](const std::string& text) { EXPECT_TRUE(text.empty()); }));
  EXPECT_FALSE(fs::exists(SavePath())) << "a run stopped before its first save leaves no 0-byte file";
  EXPECT_EQ(h.log().Entries().size(), 0u);
}

TEST_F(SaveFileMessages, AnEmptySaveIsWarnedAboutBeforeTheFreshRecordReplacesIt) {
  testing::WriteFile(SavePath(), "");
  Load();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "GameData.json is empty"), 1);
  FileManager::Flush();
  EXPECT_NE(testing::ReadFile(SavePath()).find("\"Knight\""), std::string::npos);
}

TEST_F(SaveFileMessages, ASaveThatIsAFolderIsAReadErrorAndIsKeptAside) {
  fs::create_directories(SavePath() / "inside");
  testing::WriteFile(SavePath() / "inside" / "keep.txt", "mine");
  LocalDB& db = Load();
  EXPECT_TRUE(db.DataLoaded());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "it is a folder, not a file"), 1);
  EXPECT_EQ(testing::ReadFile(h.dataDir() / "GameData.json.corrupt" / "inside" / "keep.txt"), "mine");
  FileManager::Flush();
  EXPECT_TRUE(fs::is_regular_file(SavePath()));
}

TEST_F(SaveFileMessages, ADataFolderThatCannotBeMadeIsNamedAsSuch) {
  testing::WriteFile(h.dataDir() / "plain-file", "x");
  h.world().application().setPersistentDataPath(h.dataDir() / "plain-file" / "data");
  LocalDB& db = Load();
  EXPECT_TRUE(db.DataLoaded());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Nothing can be saved this run: the data folder"), 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "cannot be made"), 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "moved aside"), 0);
}

TEST_F(SaveFileMessages, ABlockedSaveStillKeepsTheCoinsOnScreenWithTheRecord) {
  // A data folder so deep that the save's own name fits a path but its set-aside name does not: the
  // unreadable save cannot be moved aside, even by root, in a folder that can be written.
  fs::path deep = h.dataDir();
  while (deep.native().size() + 201 < PATH_MAX - 22) deep /= std::string(200, 'd');
  deep /= std::string(PATH_MAX - 18 - deep.native().size() - 1, 'e');
  ASSERT_LT((deep / "GameData.json").native().size(), size_t{PATH_MAX});
  ASSERT_GE((deep / "GameData.json.corrupt").native().size(), size_t{PATH_MAX});
  fs::create_directories(deep);
  h.world().application().setPersistentDataPath(deep);
  testing::WriteFile(deep / "GameData.json", "not a save");

  LocalDB& db = Load();
  ASSERT_EQ(h.log().Count(engine::LogLevel::Error, "could not be moved aside"), 1);
  auto& currency = h.world().CreateObject("Currency").AddComponent<CurrencyManager>();
  currency.LocalDB = &db;
  currency.Init();
  engine::Object& counter = h.world().CreateObject("Counter");
  auto& label = counter.AddComponent<engine::Text>();
  counter.AddComponent<CoinTextController>()._text = &label;

  // A refund saves (and is refused); the purchase after it must see the refunded coins, not a stale
  // cache that would write the old balance back over the record.
  currency.RefundCoins(40);
  EXPECT_EQ(currency.Coins, 40);
  EXPECT_TRUE(currency.TryBuyWithCoins(30));
  EXPECT_EQ(db.GameData()->Coins, 10);
  EXPECT_EQ(currency.Coins, 10);
  EXPECT_EQ(label.text(), "10") << "the counter shows what the record holds";
  EXPECT_EQ(testing::ReadFile(deep / "GameData.json"), "not a save") << "the blocked save is not written over";
}

}  // namespace
}  // namespace Quorvane
