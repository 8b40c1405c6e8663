/*
 * Checks that saves made on the writer's thread keep their order, reach the disk and report
 * failures as inline ones do. Each test runs a separate game harness that writes into the
 * fixture's data folder, so the files can still be read after that game has ended. Where the game
 * goes on running, a flush, read or delete has to wait for the writes queued before it.
 */
#include <gtest/gtest.h>

#include "../common/TestFiles.h"

#include "Core/FileManager.h"
#include "Core/GameData.h"
#include "Core/LocalDB.h"
#include "Scenes/GameLauncher.h"
#include "engine/core/file_writer.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using testing::ReadFile;

// Saves through the writer's own thread, as the program makes them. The fixture's harness only lends
// its data folder; each case runs its game in a world of its own so it can end it.
struct SaveOffTheFrameLoopTest : ::testing::Test {
  engine::testing::Harness h;
  std::filesystem::path SavePath() const { return h.dataDir() / LocalDB::_gameDataFileName; }

  // Harness games write inline unless told otherwise, so this has to come before the first load
  // for that load's own write to use the thread too.
  static void UseThread(engine::testing::Harness& game) { game.world().Service<engine::FileWriter>().SetInline(false); }
  LocalDB& MakeDB(engine::testing::Harness& game) {
    game.world().application().setPersistentDataPath(h.dataDir());
    UseThread(game);
    auto& db = game.world().CreateObject("LocalDB").AddComponent<LocalDB>();
    db.Configure({"Swordsman", "Archer", "Barracks"}, {"Swordsman", "Barracks"}, 2);
    db.LoadGameData();
    return db;
  }
};

TEST_F(SaveOffTheFrameLoopTest, ASaveQueuedJustBeforeExitIsOnDiskWholeAfterIt) {
  {
    // The inner scope ends the game before the file is read, so its destruction must finish all
    // queued writes.
    engine::testing::Harness game;
    LocalDB& db = MakeDB(game);
    // Queues saves faster than they need to finish. Whichever are written, the file must end up
    // with the last value, 50.
    for (int i = 1; i <= 50; ++i) {
      db.GameData()->Coins = i;
      db.SaveGameData();
    }
    db.GameData()->TotalTrophies = 321;  // saved by the service's own end, as the run closes
  }
  std::string why;
  auto saved = GameData::FromJson(ReadFile(SavePath()), why);
  ASSERT_TRUE(saved) << why;
  EXPECT_EQ(saved->Coins, 50);
  EXPECT_EQ(saved->TotalTrophies, 321);
  // A leftover temporary file would mean a write stopped before its rename.
  EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "GameData.json.tmp"));
}

TEST_F(SaveOffTheFrameLoopTest, ReadsAndDeletesComeAfterTheWritesQueuedBeforeThem) {
  engine::testing::Harness game;
  LocalDB& db = MakeDB(game);
  db.GameData()->Coins = 777;
  db.SaveGameData();
  auto& again = game.world().CreateObject("Reloaded").AddComponent<LocalDB>();
  again.Configure({"Swordsman"}, {"Swordsman"}, 1);
  // The load has to wait for the queued save; reading at once could still find the earlier record
  // with Coins at 0.
  again.LoadGameData();
  EXPECT_EQ(again.GameData()->Coins, 777);

  db.SaveGameData();
  // The delete must take its turn behind the save just queued, or that write would create the file
  // again.
  LocalDB::Clear();
  EXPECT_FALSE(std::filesystem::exists(SavePath())) << "a queued save does not bring the file back";
}

TEST_F(SaveOffTheFrameLoopTest, AFailedWriteStillLogsItsMessageOnce) {
  engine::testing::Harness game;
  LocalDB& db = MakeDB(game);
  // Lets the load's own write finish first; otherwise it could still be under way while the file
  // is swapped for a folder.
  FileManager::Flush();
  std::filesystem::remove(SavePath());
  std::filesystem::create_directory(SavePath());
  game.log().Clear();
  db.SaveGameData();
  // The failure is known only once the thread has tried the write, so the log is counted after the
  // queue is empty.
  FileManager::Flush();
  EXPECT_EQ(game.log().Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(game.log().Count(engine::LogLevel::Error, "Failed to write file at"), 1);
  std::filesystem::remove(SavePath());
}

TEST_F(SaveOffTheFrameLoopTest, TheBootLeavesTheSameBytesAsAnInlineRun) {
  auto run = [&](bool thread) {
    // Every run starts without a save, so each boot builds its record from nothing and the results
    // can be compared.
    std::filesystem::remove(SavePath());
    {
      engine::testing::Harness game;
      game.world().application().setPersistentDataPath(h.dataDir());
      if (thread) UseThread(game);
      GameLauncher::RegisterScenes(game.world());
      game.world().LoadSceneNow(GameLauncher::BootScene);
      game.Step(200);
      EXPECT_EQ(game.log().Count(engine::LogLevel::Error), 0);
    }
    return ReadFile(SavePath());
  };
  std::string inlineRun = run(false);
  // Makes sure the boot really wrote units, so two empty results cannot pass as equal.
  ASSERT_NE(inlineRun.find("\"Units\":[{"), std::string::npos) << inlineRun;
  EXPECT_EQ(run(true), inlineRun);
  // Thread timing can differ from run to run, so the threaded boot is made twice.
  EXPECT_EQ(run(true), inlineRun);
}

}  // namespace
}  // namespace Quorvane
