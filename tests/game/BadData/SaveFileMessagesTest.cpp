// What the save's load says when the file or its folder is not what a save should be.
#include <gtest/gtest.h>

#include <filesystem>

#include "../common/TestFiles.h"
#include "Core/FileManager.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "engine/testing/harness.h"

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

}  // namespace
}  // namespace Quorvane
