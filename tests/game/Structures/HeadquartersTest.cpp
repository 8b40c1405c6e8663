/*
 * Tests the two headquarters through a match: how the map's opening makes and places them, how
 * saved levels choose their figures, when they earn and shoot, and how losing one ends the match.
 * Each test goes through OpenWith, which edits the save, opens a small map and picks the two units
 * out of those announced on the way. Publishing GameStartEvent through StartMatch then sets
 * earning and shooting going. Time moves only with h.Step, at 64 frames to a second, so the frame
 * counts follow from the cooldowns in HeadquartersProps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StructureFixture.h"
#include "engine/core/log.h"
#include "engine/physics/layers.h"

namespace Quorvane::testing {
namespace {

using engine::Vector3;

constexpr int kRows = 4;

struct HeadquartersTest : StructureWorld {
  BaseUnit* player = nullptr;
  BaseUnit* enemy = nullptr;

  // Set in the constructor because googletest runs it before SetUp, and SetUp reads the flag while
  // it builds the battle scene.
  HeadquartersTest() { withHeadquarters = true; }

  MapData Map() {
    MapData map = StructureGrid(4, kRows);
    // Row 0 lies in the player's half and row 3 in the opponent's. With four rows the ids are 1 *
    // 4 + 0 = 4 and 2 * 4 + 3 = 11.
    map.PlayerBase = map.Tiles[At(kRows, 1, 0)].Coords;
    map.EnemyBase = map.Tiles[At(kRows, 2, 3)].Coords;
    return map;
  }
  // Opens the map with the saved state set up by the test; its opening makes both headquarters.
  void OpenWith(std::function<void(GameData&)> save = {}) {
    // The save is changed before the map opens, because the player's headquarters takes its levels
    // from it as it is made.
    if (save) save(*db->GameData());
    Open(Map());
    for (const UnitHandle& u : createdUnits) {
      auto* hq = dynamic_cast<BaseUnit*>(u.Get());
      if (hq && hq->IsPlayer()) player = hq;
      if (hq && !hq->IsPlayer()) enemy = hq;
    }
    ASSERT_NE(player, nullptr);
    ASSERT_NE(enemy, nullptr);
  }
  void StartMatch() { Broker<GameStartEvent>().Publish({}); }
  int FlyingProjectiles() { return static_cast<int>(h.world().FindObjectsOfType<Projectile>().size()); }
};

TEST_F(HeadquartersTest, TheMapsOpeningMakesBothOnTheirMarkersAndAnnouncesPlayerFirst) {
  OpenWith();
  ASSERT_EQ(createdUnits.size(), 2u);
  EXPECT_EQ(createdUnits[0], player);
  EXPECT_EQ(createdUnits[1], enemy);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "create"), 2);

  const HexCoords at = Map().PlayerBase;
  EXPECT_EQ(player->transform().position(), (Vector3{at.WorldX, 1.6f, at.WorldZ}));
  EXPECT_EQ(player->transform().parent(), &graph->PlayerBase()->transform());
  EXPECT_EQ(enemy->transform().parent(), &graph->EnemyBase()->transform());
  HexNodeBehaviour& tile = Tile(At(kRows, 1, 0));
  EXPECT_EQ(player->PlacedHexNode().Get(), &tile);
  EXPECT_TRUE(tile.HasBuilding());
  EXPECT_EQ(tile.DoesHaveWalls.size(), 6u);
  EXPECT_TRUE(player->IsPlaced());
  EXPECT_EQ(player->gameObject().layer(), engine::Layers::NameToLayer("PlayerBaseUnit"));
  EXPECT_EQ(enemy->gameObject().layer(), engine::Layers::NameToLayer("AIBaseUnit"));
  EXPECT_TRUE(player->PlayerBuilding->activeSelf());
  EXPECT_FALSE(player->EnemyBuilding->activeSelf());
  EXPECT_EQ(player->Points().size(), 8u);

  EXPECT_EQ(player->Name(), "BaseUnit");
  EXPECT_EQ(player->Cost(), 0);
  EXPECT_EQ(player->MaxLevel(), 10);
  EXPECT_EQ(player->Scale(), Vector3::One());
  EXPECT_TRUE(player->IsStructure());
  EXPECT_FALSE(player->CanAttackToOnlyStructures());
}

TEST_F(HeadquartersTest, ThePlayersLevelsComeFromTheSave) {
  OpenWith([](GameData& d) {
    d.CurrentBaseCoinGenProgress = 2;
    d.CurrentBaseHealthProgress = 2;
    d.CurrentBaseAttackProgress = 1;
  });
  EXPECT_EQ(player->ResourceGenerationLevel, 2);
  EXPECT_EQ(player->HealthLevel, 2);
  EXPECT_EQ(player->AttackLevel, 1);
  EXPECT_FLOAT_EQ(player->CurrentHealth, 1500);
  EXPECT_FLOAT_EQ(player->ResourceCooldown(), 2);
  EXPECT_FLOAT_EQ(enemy->CurrentHealth, 1000) << "the opponent does not read the save";

  // 1500 - 300 leaves 1200, and 1200 / 1500 fills 0.8 of the bar. The text counts levels from one,
  // so level 2 reads "3".
  player->GetHit({}, 300);
  ASSERT_TRUE(player->HealthBar);
  EXPECT_TRUE(player->HealthBar->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(player->HealthBar->FillAmount(), 0.8f);
  EXPECT_EQ(player->HealthBar->LevelText(), "3");
}

TEST_F(HeadquartersTest, LevelsBeyondTheDataPlayOnAtTheNearestLevelWithAWarning) {
  OpenWith([](GameData& d) {
    // The tables in HeadquartersProps have three entries, so valid levels run from 0 to 2: -1 is
    // raised to 0, while 7 and 3 are lowered to 2.
    d.CurrentBaseCoinGenProgress = -1;
    d.CurrentBaseHealthProgress = 7;
    d.CurrentBaseAttackProgress = 3;
  });
  EXPECT_EQ(player->ResourceGenerationLevel, 0);
  EXPECT_EQ(player->HealthLevel, 2);
  EXPECT_EQ(player->AttackLevel, 2);
  EXPECT_FLOAT_EQ(player->CurrentHealth, 1500);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "HealthAmounts"), 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "ResourceGenerationCooldowns"), 1);
  StartMatch();
  h.Step(10);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "ResourceGenerationCooldowns"), 1) << "not once a frame";
}

TEST_F(HeadquartersTest, IncomeOnlyBetweenTheStartAndTheEndOfTheMatch) {
  // With the tutorial marked as completed the timers get no first-match head start, so the first
  // income takes the whole cooldown.
  OpenWith([](GameData& d) { d.IsGameplayTutorialCompleted = true; });
  const float start = resources->PlayerResourceAmount, aiStart = resources->AIResourceAmount;
  h.Step(Frames(10));
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start) << "nothing before the start";

  StartMatch();
  // Level 0 has a cooldown of 4 seconds, which is 4 * 64 = 256 frames: nothing yet after 255, the
  // first income on the next.
  h.Step(255);
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start);
  h.Step();
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start + 1);
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, aiStart + 1);
  h.Step(256);
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start + 1) << "the next one waits a frame more";
  h.Step();
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start + 2);

  Broker<GameLostEvent>().Publish({});
  EXPECT_FALSE(player->IsGameStarted());
  EXPECT_FALSE(enemy->IsGameStarted());
  // Ten seconds are 640 frames, room for two more incomes if the loss had not stopped them.
  h.Step(Frames(10));
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start + 2);

  StartMatch();
  EXPECT_FALSE(player->IsGameStarted()) << "a start after the end re-arms nothing";
  EXPECT_FALSE(enemy->IsGameStarted());
  h.Step(Frames(10));
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start + 2);
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, aiStart + 2);
}

TEST_F(HeadquartersTest, TheFirstMatchStartsThreeQuartersOfTheWayToTheFirstIncome) {
  OpenWith();  // a fresh save: the first match's guide is still due
  EXPECT_FLOAT_EQ(player->ResourceGenerationTimer().Current, 3);
  EXPECT_FLOAT_EQ(enemy->ResourceGenerationTimer().Current, 3);
  const float start = resources->PlayerResourceAmount;
  StartMatch();
  // The timer stands at 3 of 4 seconds, which leaves one second: 64 frames, checked as 63 and then
  // one more.
  h.Step(63);
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start);
  h.Step();
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start + 1);
}

TEST_F(HeadquartersTest, ItShootsOnlyOnceTheMatchHasStarted) {
  OpenWith();
  auto& pool = StructurePool(false, Building("Target", TowerProps()));
  StructureUnit& target = Place(pool, false, Tile(At(kRows, 1, 1)));
  // Lets the target's drop animation run out before it is aimed at.
  h.Step(Frames(0.6));
  player->SetTargetUnit(UnitHandle(&target), false);
  h.Step(Frames(2));
  EXPECT_EQ(FlyingProjectiles(), 0);
  EXPECT_EQ(player->CurrentState(), State::Idle);

  StartMatch();
  h.Step(2);
  EXPECT_EQ(player->CurrentState(), State::Attack);
  h.Step(Frames(1));
  EXPECT_EQ(FlyingProjectiles(), 1);
  EXPECT_TRUE(player->IsInCooldown());
  h.Step(Frames(1));
  EXPECT_FLOAT_EQ(target.CurrentHealth, 100 - 10) << "a shot deals the attack level's damage";

  // Far more than the 90 health left, so the target dies in this call, and the headquarters must
  // let go of it without a frame in between.
  target.GetHit({}, 1000);
  EXPECT_FALSE(player->Target());
  EXPECT_EQ(player->CurrentState(), State::Idle);
}

TEST_F(HeadquartersTest, LosingThePlayersHeadquartersAnnouncesItThenLosesTheMatchOnce) {
  OpenWith();
  // The handle turns false once the object is destroyed. The bare player pointer cannot tell, so
  // it must not be used after the last step.
  engine::Handle<BaseUnit> hq(player);
  // Of 1000 health this leaves 1. The next hit takes that, and the hit of 50 on the dead unit must
  // not announce anything a second time.
  player->GetHit({}, 999);
  EXPECT_TRUE(messages.back() == "create") << "still standing";
  player->GetHit({}, 1);
  player->GetHit({}, 50);
  // Skips the two "create" messages from the map's opening.
  const std::vector<std::string> after(messages.begin() + 2, messages.end());
  EXPECT_EQ(after, (std::vector<std::string>{"destroy", "lost"}));
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0], hq);
  EXPECT_EQ(player->CurrentState(), State::Dead);  // still there until the end of the frame
  const auto& standing = Tile(At(kRows, 1, 0)).UnitsOnHex;
  EXPECT_TRUE(std::none_of(standing.begin(), standing.end(), [&](const UnitHandle& u) { return u.Raw() == hq.Raw(); }));
  h.Step();
  EXPECT_FALSE(hq) << "gone at the end of the frame";
}

TEST_F(HeadquartersTest, DestroyingTheOpponentsHeadquartersWinsTheMatch) {
  OpenWith();
  enemy->GetHit({}, 5000);
  const std::vector<std::string> after(messages.begin() + 2, messages.end());
  EXPECT_EQ(after, (std::vector<std::string>{"destroy", "won"}));
  EXPECT_TRUE(Tile(At(kRows, 2, 3)).HasBuilding()) << "the tile keeps its building and walls";
}

}  // namespace
}  // namespace Quorvane::testing
