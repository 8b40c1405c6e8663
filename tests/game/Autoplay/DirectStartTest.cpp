// A run started straight in the battle or the menus: the boot services are made first, so the
// battle deals the player's own deck from the save.
#include <gtest/gtest.h>

#include <set>

#include "../common/TestFiles.h"
#include "Core/GameData.h"
#include "Core/LocalDB.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Scenes/GameLauncher.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"

namespace Quorvane::testing {
namespace {

// Creates no services of its own: the launcher has to make them. A test that needs a save
// therefore writes it before calling Launch, and one that does not starts from an empty data
// folder.
struct DirectStart : ::testing::Test {
  engine::testing::Harness h;

  // A save whose deck is three walking kinds, one of them upgraded.
  void SaveDeck() {
    GameData data;
    data.IsGameplayTutorialCompleted = true;
    for (const char* id : {"Swordsman", "Archer", "Spearman", "Giant", "Mage", "Knight", "Catapult", "Barracks", "GoldMine",
                           "ArcherTower", "CannonTower"}) {
      SerializableGameUnits unit;
      unit.Id = id;
      unit.Unlocked = true;
      // All eleven kinds are unlocked, but only these three are in use, so the deck has to follow
      // this flag and not Unlocked.
      unit.IsInUse = std::string(id) == "Archer" || std::string(id) == "Giant" || std::string(id) == "Mage";
      unit.Level = std::string(id) == "Giant" ? 2 : 0;
      data.Units.push_back(unit);
    }
    // Only the first arena is open, which settles the map and the opponent that the battle test
    // expects.
    data.Arenas.resize(3);
    data.Arenas[0].IsUnlocked = true;
    // Written straight to the file, since no LocalDB exists yet to save through.
    WriteFile(h.dataDir() / LocalDB::_gameDataFileName, data.ToJson());
  }

  UnitCardsManager* Hand() { return h.world().FindObjectOfType<UnitCardsManager>(); }
};

TEST_F(DirectStart, TheBattleDealsThePlayersDeckFromTheSave) {
  SaveDeck();
  ASSERT_TRUE(GameLauncher::Launch(h.world(), {"GameScene", false}));
  ASSERT_NE(LocalDB::Instance, nullptr);
  EXPECT_TRUE(LocalDB::Instance->DataLoaded());
  // The hand is not filled at once, so this steps up to 1920 frames until the first card carries a
  // unit. Each link is tested for null because the check also runs on frames before it exists.
  ASSERT_TRUE(h.StepUntil(
      [&] {
        UnitCardsManager* hand = Hand();
        return hand && !hand->UnitCards().empty() && hand->UnitCards()[0] && hand->UnitCards()[0]->MapUnit();
      },
      64 * 30));
  // A set, because the order of the hand and repeated kinds do not matter here.
  std::set<std::string> dealt;
  for (const auto& card : Hand()->UnitCards())
    if (card && card->MapUnit()) dealt.insert(card->MapUnit()->Id());
  EXPECT_EQ(dealt, (std::set<std::string>{"Archer", "Giant", "Mage"}));
  // The deck carries the saved levels, as the deck tab hands it over.
  PlayerDeckManager* deck = PlayerDeckManager::Instance;
  ASSERT_NE(deck, nullptr);
  ASSERT_EQ(deck->Units.size(), 3u);
  ASSERT_EQ(deck->Levels.size(), 3u);
  // Units and Levels run in parallel and follow the order of the save: Archer, Giant, Mage. Index
  // 1 is therefore the Giant, with its saved level 2.
  EXPECT_EQ(deck->Units[1]->Id(), "Giant");
  EXPECT_EQ(deck->Levels[1], 2);
  EXPECT_NE(BattleProperties::AIBrain, nullptr) << "the first arena's opponent";
  EXPECT_EQ(BattleProperties::Map, "maps/Meadow.json");
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(DirectStart, AFreshSaveDealsTheStarterDeck) {
  // No save is written first, so the deck has to come from the defaults of a new record.
  ASSERT_TRUE(GameLauncher::Launch(h.world(), {"GameScene", false}));
  ASSERT_TRUE(h.StepUntil(
      [&] {
        UnitCardsManager* hand = Hand();
        return hand && !hand->UnitCards().empty() && hand->UnitCards()[0] && hand->UnitCards()[0]->MapUnit();
      },
      64 * 30));
  ASSERT_NE(PlayerDeckManager::Instance, nullptr);
  EXPECT_EQ(PlayerDeckManager::Instance->Units.size(), 8u) << "the starter deck";
  // Stricter than the saved deck's test, which skips empty cards: here each card of the hand has
  // to carry a unit.
  for (const auto& card : Hand()->UnitCards()) EXPECT_TRUE(card && card->MapUnit());
}

TEST_F(DirectStart, TheMenusFindTheSavedRecord) {
  SaveDeck();
  ASSERT_TRUE(GameLauncher::Launch(h.world(), {"MenuScene", false}));
  // Lets the menus run for a while, so that errors from their first frames are in the log before
  // it is counted.
  h.Step(64);
  ASSERT_NE(LocalDB::Instance, nullptr);
  ASSERT_NE(LocalDB::Instance->GameData(), nullptr);
  EXPECT_TRUE(LocalDB::Instance->GameData()->IsGameplayTutorialCompleted);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace Quorvane::testing
