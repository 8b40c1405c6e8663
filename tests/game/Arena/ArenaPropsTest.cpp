/*
 * Checks how ArenaProps::LoadAll turns data/Arenas.json and the brain files it names into arena
 * objects, and how it refuses a faulty list. The fixture builds a scratch assets folder and points
 * the application at it, and Load rewrites the list before each read. The last test points the
 * same loader at the real assets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../common/TestFiles.h"
#include "ArenaSystem/ArenaProps.h"
#include "Gameplay/AI/AIBrain.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

// Arena lists written into a scratch assets folder.
struct ArenaPropsTest : ::testing::Test {
  // Has to stay above root, whose initialiser calls h.dataDir(): members are initialised in the
  // order of their declaration.
  engine::testing::Harness h;
  std::filesystem::path root = h.dataDir() / "assets";
  ArenaPropsTest() {
    std::filesystem::create_directories(root / "data" / "brains");
    // The file holds the display name "Al" but no id, and the tests expect the id "A", which
    // matches the file's name.
    testing::WriteFile(root / "data" / "brains" / "A.json", R"({"Name": ["Al"], "Deck": ["Swordsman"]})");
    h.world().application().setAssetsPath(root);
  }
  // Takes arena objects as JSON text, joined by commas if there are several, and replaces the list
  // written by an earlier call.
  ArenaList Load(const std::string& arenas) {
    testing::WriteFile(root / "data" / "Arenas.json", R"({"Arenas": [)" + arenas + "]}");
    return ArenaProps::LoadAll();
  }
  // A complete arena with two maps and one brain, each list as long as what it describes. The
  // extra text lands after the last field, so it has to begin with its own comma.
  static std::string Arena(const std::string& extra = "") {
    return R"({"Name": "X", "EntryFee": 5, "TargetTrophiesToComplete": 10, "MapSceneReferences": ["m0", "m1"],
      "MapTrophies": [0, 4], "CoinRewardsOnLevelPass": [1, 2], "GemRewardsOnLevelPass": [3, 4],
      "AIBrains": ["data/brains/A.json"], "AITrophies": [0])" +
           extra + "}";
  }
};

TEST_F(ArenaPropsTest, ReadsTheArenaWithItsBrainsInListOrder) {
  // The first arena leaves the optional fields out and the second sets them, so both forms go
  // through one load.
  auto arenas = Load(Arena() + "," + Arena(R"(, "IsAIsRandom": true, "Rewards": ["Knight"], "ArenaBgColor": [1, 2, 3])"));
  ASSERT_EQ(arenas.size(), 2u);
  EXPECT_EQ(arenas[0]->EntryFee, 5);
  EXPECT_EQ(arenas[0]->MapTrophies, (std::vector<int>{0, 4}));
  ASSERT_EQ(arenas[0]->AIBrains.size(), 1u);
  EXPECT_EQ(arenas[0]->AIBrains[0]->Id, "A");
  EXPECT_EQ(arenas[0]->AIBrains[0]->DisplayName(), "Al");
  EXPECT_TRUE(arenas[1]->IsAIsRandom);
  EXPECT_EQ(arenas[1]->Rewards, std::vector<std::string>{"Knight"});
  EXPECT_EQ(arenas[1]->ArenaBgColor, engine::Color::FromBytes(1, 2, 3));
}

TEST_F(ArenaPropsTest, ABrokenArenaRefusesTheWholeListNamingTheField) {
  struct Case {
    std::string arena, field;
  };
  // One fault per case: a target of 0, two maps with one trophy threshold, no brains at all, a
  // brain file that does not exist, and text where a number belongs. The last case lacks other
  // fields too, but the log still has to name EntryFee.
  const std::vector<Case> cases = {
      {R"({"Name": "X", "TargetTrophiesToComplete": 0, "MapSceneReferences": ["m"], "MapTrophies": [0],
          "CoinRewardsOnLevelPass": [1], "GemRewardsOnLevelPass": [1], "AIBrains": ["data/brains/A.json"],
          "AITrophies": [0]})",
       "TargetTrophiesToComplete"},
      {R"({"Name": "X", "TargetTrophiesToComplete": 5, "MapSceneReferences": ["m", "n"], "MapTrophies": [0],
          "CoinRewardsOnLevelPass": [1, 1], "GemRewardsOnLevelPass": [1, 1], "AIBrains": ["data/brains/A.json"],
          "AITrophies": [0]})",
       "MapTrophies"},
      {R"({"Name": "X", "TargetTrophiesToComplete": 5, "MapSceneReferences": ["m"], "MapTrophies": [0],
          "CoinRewardsOnLevelPass": [1], "GemRewardsOnLevelPass": [1], "AIBrains": [], "AITrophies": []})",
       "AIBrains"},
      {R"({"Name": "X", "TargetTrophiesToComplete": 5, "MapSceneReferences": ["m"], "MapTrophies": [0],
          "CoinRewardsOnLevelPass": [1], "GemRewardsOnLevelPass": [1], "AIBrains": ["data/brains/None.json"],
          "AITrophies": [0]})",
       "AIBrains"},
      {R"({"Name": "X", "EntryFee": "free"})", "EntryFee"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Without this, entries from an earlier case could satisfy the checks: each case logs the same
    // file name, and two of them share the field AIBrains.
    h.log().Clear();
    // A sound arena stands in front of the broken one, so an empty result proves that the good one
    // was not kept either.
    EXPECT_TRUE(Load(Arena() + "," + c.arena).empty());
    EXPECT_TRUE(h.log().Contains("Arenas.json")) << "the error names the file";
    EXPECT_TRUE(h.log().Contains(c.field)) << "and the field";
  }
}

TEST_F(ArenaPropsTest, TheShippedArenasLoad) {
  // Replaces the scratch folder set by the constructor. The variable is tested for null first
  // because a path cannot be built from a null pointer; without it, "assets" is taken relative to
  // the working directory.
  h.world().application().setAssetsPath(std::filesystem::path(std::getenv("QUORVANE_ASSETS") ? std::getenv("QUORVANE_ASSETS") : "assets"));
  auto arenas = ArenaProps::LoadAll();
  ASSERT_EQ(arenas.size(), 3u);
  EXPECT_EQ(arenas[0]->TargetTrophiesToUnlock, 0) << "the first arena is open from the start";
  for (const auto& a : arenas) {
    EXPECT_EQ(a->MapTrophies.front(), 0) << a->Name << " always has a map";
    EXPECT_EQ(a->AITrophies.front(), 0) << a->Name << " always has an opponent";
  }
}

}  // namespace
}  // namespace Quorvane
