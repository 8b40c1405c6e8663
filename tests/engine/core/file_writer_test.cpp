#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/file_writer.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"

namespace {

using engine::FileWriter;

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The writer's own thread, over the harness's data folder.
struct FileWriterTest : ::testing::Test {
  // Before the harness: a failure still due when the world ends is reported into these.
  std::vector<std::string> reasons;
  std::thread::id reportedOn;
  engine::testing::Harness h;
  FileWriter& writer = h.world().Service<FileWriter>();
  FileWriterTest() { writer.SetInline(false); }
  std::filesystem::path File(const std::string& name) const { return h.dataDir() / name; }
};

TEST_F(FileWriterTest, TheNewestBytesOfEachFileWinInWhateverOrderTheyQueue) {
  // Far more writes than the thread can keep up with, to two files interleaved: only order matters.
  for (int i = 0; i < 300; ++i) {
    writer.Write(File("a.json"), "a" + std::to_string(i));
    if (i % 3 == 0) writer.Write(File("b.json"), std::string(20000, 'b') + std::to_string(i));
  }
  writer.Flush();
  EXPECT_EQ(Read(File("a.json")), "a299");
  EXPECT_EQ(Read(File("b.json")), std::string(20000, 'b') + "297");
  EXPECT_FALSE(std::filesystem::exists(File("a.json.tmp")));
  EXPECT_FALSE(std::filesystem::exists(File("b.json.tmp")));
}

TEST_F(FileWriterTest, AFailureComesBackOnTheFrameLoopWithItsReason) {
  std::filesystem::create_directory(File("taken"));  // a folder where the file should be: the rename fails
  auto onError = [&](const std::string& why) {
    reasons.push_back(why);
    reportedOn = std::this_thread::get_id();
  };
  writer.Write(File("taken"), "x", onError);
  writer.Flush();
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0], std::strerror(EISDIR));
  EXPECT_EQ(reportedOn, std::this_thread::get_id());
  EXPECT_FALSE(std::filesystem::exists(File("taken.tmp")));

  // Without a flush the report comes at the end of a frame once the thread has tried.
  writer.Write(File("taken"), "y", onError);
  for (int frame = 0; frame < 20000 && reasons.size() < 2; ++frame) {
    h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(reasons.size(), 2u);
  EXPECT_EQ(reportedOn, std::this_thread::get_id());
}

TEST_F(FileWriterTest, TheLedgerEntersEachWriteBeforeAndAfterItsRenameByNameOnly) {
  writer.SetLedger(File("ledger"));
  writer.Write(File("save.json"), "123456789");
  std::filesystem::create_directory(File("taken"));
  writer.Write(File("taken"), "", [&](const std::string& why) { reasons.push_back(why); });
  writer.Flush();
  // The figures are what `cksum` prints for the same bytes; a rename that failed is never "done".
  EXPECT_EQ(Read(File("ledger")),
            "pending 930766865 9 save.json\n"
            "done 930766865 9 save.json\n"
            "pending 4294967295 0 taken\n");
  EXPECT_EQ(reasons.size(), 1u);
}

TEST(FileWriterEnd, EverythingHandedOverIsOnDiskWholeWhenTheWorldEnds) {
  engine::testing::Harness h;
  std::string big(8 << 20, 'q');
  big.back() = '!';
  {
    engine::World world;
    auto& writer = world.Service<FileWriter>();
    writer.Write(h.dataDir() / "first", "old");
    writer.Write(h.dataDir() / "big", big);
  }
  EXPECT_EQ(Read(h.dataDir() / "first"), "old");
  EXPECT_EQ(Read(h.dataDir() / "big"), big);
}

TEST(FileWriterInline, TheHarnessWritesBeforeWriteReturns) {
  engine::testing::Harness h;
  auto& writer = h.world().Service<FileWriter>();
  EXPECT_TRUE(writer.isInline());
  std::string why;
  writer.Write(h.dataDir() / "now", "here", [&](const std::string& w) { why = w; });
  EXPECT_EQ(Read(h.dataDir() / "now"), "here");
  writer.Write(h.dataDir() / "missing" / "deeper" / "now", "made");
  EXPECT_EQ(Read(h.dataDir() / "missing" / "deeper" / "now"), "made") << "folders are made as needed";
  EXPECT_TRUE(why.empty());
}

}  // namespace
