/*
 * Checks when and where buildings produce units and resources, by stepping frames of 1/64 second
 * and watching pool and resource counts. The timer is tested alone first, which gives the
 * arithmetic for the rest: the first period is the cooldown less any head start, and later ones
 * last a frame longer. Placed buildings then show the same pattern, except that the first unit
 * comes after three seconds whatever the cooldown. A pool for the unit has to exist by then, or
 * the attempt ends in a warning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StructureFixture.h"
#include "engine/core/log.h"

namespace Quorvane::testing {
namespace {

using engine::Vector3;

constexpr int kRows = 4;
// A power of two, so sums of it are exact in float and a firing falls on a precise frame.
constexpr float kFrame = 1.0f / 64;

// The frames (1-based) in which a timer fires within the first n frames.
std::vector<int> FiringFrames(StructureUnitTimer timer, float cooldown, int n) {
  // The timer came in by value, so ticking advances a private copy and leaves the caller's counter
  // alone.
  std::vector<int> frames;
  for (int f = 1; f <= n; ++f)
    if (timer.Tick(kFrame, cooldown)) frames.push_back(f);
  return frames;
}

// In the first row 1 s is 64 frames, and each later firing comes 64 + 1 after the last: 129, 194.
// In the third the counter climbs from -1 to 0.5, which takes 1.5 * 64 = 96 frames, and then
// repeats every 32 + 1.
TEST(StructureUnitTimerTest, EachPeriodAfterTheFirstWaitsOneFrameMore) {
  struct Case {
    float start, cooldown;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {0, 1, {64, 129, 194}},     // cooldown, then cooldown plus the firing frame's time
      {0.5f, 1, {32, 97, 162}},   // a head start shortens only the first period
      {-1, 0.5f, {96, 129, 162, 195}},  // a counter below zero waits that much longer
  };
  for (const Case& c : cases) {
    StructureUnitTimer timer;
    timer.Current = c.start;
    EXPECT_EQ(FiringFrames(timer, c.cooldown, 200), c.frames) << "start " << c.start << ", cooldown " << c.cooldown;
  }
}

struct GenerationTest : StructureWorld {
  void SetUp() override {
    StructureWorld::SetUp();
    Open(StructureGrid(4, kRows));
  }
  StructureUnitProps Barracks(float cooldown) {
    StructureUnitProps p = TowerProps();
    p.CanGenerateUnit = true;
    // Must match the name of a unit pool on the building's own side, or no unit appears.
    p.UnitReference = "Knight";
    p.UnitGenerationCooldown = cooldown;
    return p;
  }
  StructureUnitProps Mine(float cooldown, float amount) {
    StructureUnitProps p = TowerProps();
    p.CanGenerateResource = true;
    p.ResourceGenerationCooldown = cooldown;
    p.ResourceAmount = amount;
    return p;
  }
  // Frames until the pool has given out one more unit, up to max.
  int FramesUntilTaken(BattleUnitPool& pool, int max) {
    // Giving out a unit lowers the ready count, so a spawn is noticed without knowing where it
    // lands.
    const int ready = pool.ReadyCount();
    for (int f = 1; f <= max; ++f) {
      h.Step();
      if (pool.ReadyCount() < ready) return f;
    }
    return -1;
  }
};

TEST_F(GenerationTest, FirstUnitComesThreeSecondsAfterPlacementTheNextACooldownAndAFrameLater) {
  BattleUnitPool& knights = WalkerPool(true, "Knight");
  auto& pool = StructurePool(true, Building("Barracks", Barracks(10)));
  Place(pool, true, Tile(At(kRows, 1, 0)));

  // 3 * 64 = 192. The second call counts from that firing, so it gives 10 * 64 + 1 = 641.
  EXPECT_EQ(FramesUntilTaken(knights, 400), 192);
  EXPECT_EQ(FramesUntilTaken(knights, 800), 641);
}

TEST_F(GenerationTest, ACooldownShorterThanThreeSecondsStillWaitsThreeForTheFirstUnit) {
  BattleUnitPool& knights = WalkerPool(true, "Knight");
  auto& pool = StructurePool(true, Building("Barracks", Barracks(2)));
  Place(pool, true, Tile(At(kRows, 1, 0)));
  // The same 192 as a counter starting at -1 would give: (2 + 1) * 64. The next period is the
  // ordinary 2 * 64 + 1 = 129.
  EXPECT_EQ(FramesUntilTaken(knights, 400), 192);
  EXPECT_EQ(FramesUntilTaken(knights, 400), 129);
}

TEST_F(GenerationTest, TheGeneratedUnitJoinsTheSideOnTheNearestFreeTileAndIsLoggedWhenAsked) {
  BattleUnitPool& knights = WalkerPool(false, "Knight");
  auto& pool = StructurePool(false, Building("Barracks", Barracks(10)));
  HexNodeBehaviour& tile = Tile(At(kRows, 1, 3));
  StructureUnit& barracks = Place(pool, false, tile);
  barracks.SetCanShowLogs(true);
  // Asked before the spawn, while the map is as the building will find it, so the unit's position
  // can be compared with this tile.
  HexNodeBehaviour* spawn = barracks.FindClosestFreeHex_ByDistance();
  ASSERT_NE(spawn, nullptr);
  ASSERT_EQ(FramesUntilTaken(knights, 400), 192);

  BattleUnit* unit = aiUnits->gameObject().GetComponentInChildren<BattleUnit>(true);
  ASSERT_NE(unit, nullptr);
  EXPECT_FALSE(unit->IsPlayer());
  EXPECT_FLOAT_EQ(unit->transform().position().x, spawn->Coords.WorldX);
  EXPECT_FLOAT_EQ(unit->transform().position().y, 1.05f);
  EXPECT_FLOAT_EQ(unit->transform().position().z, spawn->Coords.WorldZ);
  char expected[128];
  // Uses the two decimals of the log line, so the text matches whatever the tile's coordinates
  // are.
  std::snprintf(expected, sizeof expected, "at (%.2f, 1.05, %.2f)", spawn->Coords.WorldX, spawn->Coords.WorldZ);
  EXPECT_TRUE(h.log().Contains("Spawn unit(")) << "the spawn is logged";
  EXPECT_TRUE(h.log().Contains(expected)) << expected;
}

TEST_F(GenerationTest, SpawnTileIsTheNearestWithoutABuildingFirstOfEqualsInMapOrder) {
  auto& pool = StructurePool(true, Building("Barracks", Barracks(10)));
  HexNodeBehaviour& tile = Tile(At(kRows, 1, 1));
  StructureUnit& barracks = Place(pool, true, tile);

  // Two free tiles exactly as near, one each side of it: the one entered first wins.
  HexNodeBehaviour& west = Tile(At(kRows, 0, 1));
  HexNodeBehaviour& east = Tile(At(kRows, 2, 1));
  // Builds on all other tiles, the barracks' own included, so that only the tied pair is left.
  for (const auto& n : graph->AllNodes)
    if (n.Get() != &west && n.Get() != &east) n->SetHasBuilding(true);
  EXPECT_EQ(barracks.FindClosestFreeHex_ByDistance(), &west);
  for (const auto& n : graph->AllNodes) n->SetHasBuilding(false);
  // The reset above also freed the barracks' own tile, which at distance zero would win the
  // search.
  tile.SetHasBuilding(true);

  // With every neighbour built on, the nearest free tile anywhere, of either side.
  for (int j = 0; j < 6; ++j)
    if (HexNodeBehaviour* n = tile.Neighbour(j)) n->SetHasBuilding(true);
  HexNodeBehaviour* beyond = barracks.FindClosestFreeHex_ByDistance();
  ASSERT_NE(beyond, nullptr);
  EXPECT_FALSE(beyond->HasBuilding());
  // Neighbouring centres are sqrt(3) radii apart. In the second ring the nearer tiles lie at 3
  // radii and the corner ones at about 3.46, so 3 also shows that the nearer kind was chosen.
  float dx = beyond->Coords.WorldX - tile.Coords.WorldX, dz = beyond->Coords.WorldZ - tile.Coords.WorldZ;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 3 * HexMetrics::HexRadius, 0.01f) << "the second ring";

  for (const auto& n : graph->AllNodes) n->SetHasBuilding(true);
  // A full map gives null, not the building's own tile.
  EXPECT_EQ(barracks.FindClosestFreeHex_ByDistance(), nullptr);
}

TEST_F(GenerationTest, ResourceComesEveryCooldownPlusAFrameToTheBuildingsSide) {
  auto& mines = StructurePool(true, Building("Mine", Mine(2, 5)));
  auto& theirMines = StructurePool(false, Building("Mine", Mine(2, 3)));
  Place(mines, true, Tile(At(kRows, 1, 0)));
  Place(theirMines, false, Tile(At(kRows, 1, 3)));

  // Both sides start the match with some resource of their own.
  const float player = resources->PlayerResourceAmount, ai = resources->AIResourceAmount;
  // Resources have no three-second start: 2 s is 128 frames, so frame 127 pays nothing and the
  // next one does.
  h.Step(127);
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, player);
  h.Step();
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, player + 5);
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, ai + 3);
  // The second period lasts 129 frames, hence 128 without change and one that pays.
  h.Step(128);
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, player + 5);
  h.Step();
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, player + 10);
  EXPECT_FLOAT_EQ(resources->AIResourceAmount, ai + 6);
}

TEST_F(GenerationTest, ADestroyedBuildingMakesNothingWhileItSinks) {
  BattleUnitPool& knights = WalkerPool(true, "Knight");
  StructureUnitProps props = Barracks(2);
  props.CanGenerateResource = true;
  // Short enough to pay several times before the hit and again during the sink, so an unchanged
  // total means that production has stopped.
  props.ResourceGenerationCooldown = 0.1f;
  props.ResourceAmount = 1;
  auto& pool = StructurePool(true, Building("Barracks", props));
  StructureUnit& barracks = Place(pool, true, Tile(At(kRows, 1, 0)));
  const float start = resources->PlayerResourceAmount;
  h.Step(191);  // one frame before its first unit
  const float earned = resources->PlayerResourceAmount;
  EXPECT_GT(earned, start);
  const int ready = knights.ReadyCount();

  barracks.GetHit({}, 1000);
  // The first unit was due on the very next frame, well within these 32.
  h.Step(Frames(0.5));
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, earned);
  EXPECT_EQ(knights.ReadyCount(), ready);
}

TEST_F(GenerationTest, WithoutAPoolForItsUnitTheTimerFiresAndCarriesOn) {
  auto& pool = StructurePool(true, Building("Barracks", Barracks(2)));
  StructureUnit& barracks = Place(pool, true, Tile(At(kRows, 1, 0)));
  // The firing on frame 192 finds no pool and warns, naming it by side and unit.
  h.Step(192);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "PlayerKnight"), 1);
  EXPECT_FLOAT_EQ(barracks.UnitGenerationTimer().Current, 0) << "restarted, to try again a period later";
  h.Step(129);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "PlayerKnight"), 2);
}

TEST_F(GenerationTest, MatchEndStopsGenerationForGood) {
  BattleUnitPool& knights = WalkerPool(true, "Knight");
  StructureUnitProps props = Barracks(2);
  props.CanGenerateResource = true;
  props.ResourceGenerationCooldown = 1;
  props.ResourceAmount = 1;
  auto& pool = StructurePool(true, Building("Barracks", props));
  const float start = resources->PlayerResourceAmount;
  StructureUnit& barracks = Place(pool, true, Tile(At(kRows, 1, 0)));
  // Covers the payment on frame 64 but not the one due on frame 129.
  h.Step(65);
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start + 1);

  // Reaches the building during Publish, so the flag is set before any step.
  Broker<GameWonEvent>().Publish({});
  EXPECT_TRUE(barracks.IsGameEnded());
  const int ready = knights.ReadyCount();
  // Runs well past frame 192, when the first unit would have come, and past several payments.
  h.Step(Frames(5));
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, start + 1);
  EXPECT_EQ(knights.ReadyCount(), ready);
}

}  // namespace
}  // namespace Quorvane::testing
