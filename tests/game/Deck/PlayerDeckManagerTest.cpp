/*
 * Checks how the deck manager turns a list of objects into three parallel lists: units, levels and
 * transforms. The fixture fills a small database and creates the manager after it; the test then
 * hands over a mixed deck and a shorter one.
 */
#include <gtest/gtest.h>

#include "Core/LocalDB.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "StubMapUnit.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

struct PlayerDeckTest : ::testing::Test {
  engine::testing::Harness h;
  PlayerDeckManager* deck = nullptr;
  PlayerDeckTest() {
    auto& db = h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
    db.Configure({"Swordsman", "Archer"}, {"Swordsman"}, 1);
    db.LoadGameData();
    // Index 1 is Archer, the second name given to Configure, so the deck entry for Archer must
    // read level 3.
    db.GameData()->Units[1].Level = 3;
    deck = &h.world().CreateObject("Deck").AddComponent<PlayerDeckManager>();
  }
  engine::Object* Unit(const std::string& id) {
    auto& o = h.world().CreateObject(id);
    o.AddComponent<testing::StubMapUnit>().id = id;
    return &o;
  }
};

TEST_F(PlayerDeckTest, LevelsComeFromTheSaveAndAnObjectWithoutAUnitIsSkipped) {
  engine::Object* plain = &h.world().CreateObject("NoUnit");
  deck->SetDeck({Unit("Archer"), plain, nullptr, Unit("Unknown")});
  ASSERT_EQ(deck->Units.size(), 4u);
  ASSERT_EQ(deck->Levels.size(), 4u);
  ASSERT_EQ(deck->UnitTransforms.size(), 4u);
  EXPECT_EQ(deck->Levels[0], 3);
  EXPECT_FALSE(deck->Units[1]);
  EXPECT_FALSE(deck->Units[2]) << "a missing entry is treated like one without a unit";
  EXPECT_EQ(deck->Levels[3], 0) << "no record in the save";
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "does not have a component implementing IMapUnit"), 2);
  EXPECT_TRUE(h.log().Contains("UnitTransforms[1] does not have"));

  // A second call replaces the lists instead of appending, so the sizes drop from 4 to 1.
  deck->SetDeck({Unit("Swordsman")});
  EXPECT_EQ(deck->Units.size(), 1u);
  EXPECT_EQ(deck->Levels, std::vector<int>{0});
}

}  // namespace
}  // namespace Quorvane
