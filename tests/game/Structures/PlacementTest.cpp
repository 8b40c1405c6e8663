/*
 * Tests how a building gets from its pool onto a tile: the spots around it, its side, the
 * placement itself, walls, the drop animation, the unit timer and reuse after death. The tests
 * mostly take a building from a pool with Take, which leaves it hovering unplaced, and then call
 * TryPlaceUnit themselves; Place does both where the steps between do not matter. The results are
 * read from the unit, from its tile and from the graph's lists of each side. The drop and the sink
 * need frames to pass, so tests that look past them step the world first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "StructureFixture.h"
#include "engine/core/log.h"
#include "engine/physics/layers.h"

namespace Quorvane::testing {
namespace {

using engine::Vector3;

constexpr int kRows = 4;

struct PlacementTest : StructureWorld {
  void SetUp() override {
    // The base must run first: it loads the battle scene that Open puts the map under. Of the four
    // rows, 0 and 1 are the player's. No headquarters are made here, so the tiles start without
    // buildings.
    StructureWorld::SetUp();
    Open(StructureGrid(4, kRows));
  }
  bool Lists(const HexNodeBehaviour& tile, const IMapUnit& unit) const {
    return std::any_of(tile.UnitsOnHex.begin(), tile.UnitsOnHex.end(), [&](const UnitHandle& u) { return u == &unit; });
  }
  bool Available(bool isPlayer, const HexNodeBehaviour& tile) const {
    // Each side has its own list of tiles it may build on, so a tile can be open to one side and
    // closed to the other.
    const auto& list = graph->AvailableStructureHexNodes(isPlayer).List();
    return std::any_of(list.begin(), list.end(), [&](const auto& n) { return n.Get() == &tile; });
  }
};

TEST_F(PlacementTest, AttackSpotsRingTheBuildingWhereItWasMade) {
  engine::Object& o = h.world().CreateObject("Spotless");
  o.transform().setPosition({10, 1.6f, -4});
  // Eight spots on a circle of radius 2 lie 45 degrees apart, starting on the x axis. Spot 0 is at
  // x = 10 + 2 = 12, and spot 2, a quarter turn on, at z = -4 + 2 = -2. Their height is a fixed
  // 1.05 in the world, whatever the height of the object.
  TransformList spots = StructureUnit::MakeAttackSpots(o, 8, 2, "Point");
  ASSERT_EQ(spots.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(spots[i]);
    EXPECT_EQ(spots[i]->name(), "Point_" + std::to_string(i));
    EXPECT_EQ(spots[i]->transform().parent(), &o.transform());
    EXPECT_FLOAT_EQ(spots[i]->transform().position().y, 1.05f);
  }
  EXPECT_NEAR(spots[0]->transform().position().x, 12, 1e-4);
  EXPECT_NEAR(spots[0]->transform().position().z, -4, 1e-4);
  EXPECT_NEAR(spots[2]->transform().position().x, 10, 1e-4);
  EXPECT_NEAR(spots[2]->transform().position().z, -2, 1e-4);
}

TEST_F(PlacementTest, SetTeamShowsTheSideModelMovesLayersAndRaisesHoverOnlyForThePlayer) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  // Taken straight from the pool, since Take would call SetTeam before the listener below could be
  // added.
  StructureUnit* unit = pool.GetStructureUnit(playerUnits->transform(), {}, engine::Quaternion::Identity(), 0);
  ASSERT_NE(unit, nullptr);
  int hovers = 0;
  unit->Hover().AddListener([&] { ++hovers; });

  unit->SetTeam(false);
  EXPECT_EQ(hovers, 0);
  EXPECT_FALSE(unit->PlayerBuilding->activeSelf());
  EXPECT_TRUE(unit->EnemyBuilding->activeSelf());
  EXPECT_EQ(unit->gameObject().layer(), engine::Layers::NameToLayer("AIStructureUnit"));

  unit->SetTeam(true);
  EXPECT_EQ(hovers, 1);
  EXPECT_TRUE(unit->IsPlayer());
  EXPECT_TRUE(unit->PlayerBuilding->activeSelf());
  EXPECT_FALSE(unit->EnemyBuilding->activeSelf());
  EXPECT_EQ(unit->PlayerBuilding->layer(), engine::Layers::NameToLayer("PlayerStructureUnit"));
}

TEST_F(PlacementTest, NoTileBelowLeavesAGhostAndChangesNothing) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  StructureUnit& unit = Take(pool, true, Tile(At(kRows, 1, 1)));
  // Far outside the small grid, so there is no tile under the building to place it on.
  unit.SetGhostPosition({200, 1.6f, 200});
  int placed = 0;
  unit.Placed().AddListener([&] { ++placed; });

  EXPECT_FALSE(unit.TryPlaceUnit());
  EXPECT_TRUE(unit.IsGhost);
  EXPECT_FALSE(unit.IsPlaced());
  EXPECT_FALSE(unit.PlacedHexNode());
  EXPECT_EQ(placed, 0);
  EXPECT_TRUE(graph->PlayerStructureHexNodes.empty());
  // A placed building would move during these frames with its drop; a ghost has to stay where it
  // was put.
  h.Step(10);
  EXPECT_EQ(unit.transform().position(), (Vector3{200, 1.6f, 200}));
}

TEST_F(PlacementTest, PlacementMarksTheTileOpensItsNeighboursAndRaisesWallsOnFreeEdges) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  HexNodeBehaviour& tile = Tile(At(kRows, 1, 0));
  StructureUnit& unit = Take(pool, true, tile);
  int placed = 0;
  unit.Placed().AddListener([&] { ++placed; });

  ASSERT_TRUE(unit.TryPlaceUnit());
  EXPECT_EQ(placed, 1);
  EXPECT_FALSE(unit.IsGhost);
  EXPECT_TRUE(unit.IsPlaced());
  EXPECT_EQ(unit.PlacedHexNode().Get(), &tile);
  EXPECT_TRUE(Lists(tile, unit));
  EXPECT_TRUE(tile.HasBuilding());
  EXPECT_TRUE(OwnPart(unit._navMeshCutObj)->activeSelf());
  ASSERT_EQ(graph->PlayerStructureHexNodes.size(), 1u);
  EXPECT_EQ(graph->PlayerStructureHexNodes[0].Get(), &tile);

  // Own-side neighbours become building space; the opponent's do not.
  for (int j = 0; j < 6; ++j) {
    HexNodeBehaviour* n = tile.Neighbour(j);
    // The tile is in row 0, on the border of the map, so at least one edge has no neighbour.
    if (!n) continue;
    EXPECT_EQ(Available(true, *n), n->IsPlayerNode) << "edge " << j;
    EXPECT_FALSE(Available(false, *n)) << "edge " << j;
  }
  // Every edge gets a wall: no neighbour carries a building yet.
  ASSERT_EQ(tile.DoesHaveWalls.size(), 6u);
  for (int j = 0; j < 6; ++j) {
    EXPECT_TRUE(tile.DoesHaveWalls[j]) << "edge " << j;
    EXPECT_TRUE(tile.WallInstances[j]) << "edge " << j;
  }
}

TEST_F(PlacementTest, AdjacentBuildingsOfOneSideShareTheirEdgeWithoutAWall) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  HexNodeBehaviour& first = Tile(At(kRows, 1, 0));
  HexNodeBehaviour& second = Tile(At(kRows, 1, 1));
  int edge = -1;
  for (int j = 0; j < 6; ++j)
    if (first.Neighbour(j) == &second) edge = j;
  ASSERT_GE(edge, 0);
  // Edges are numbered around the tile, so the opposite one is three further on: edge 1 faces edge
  // 4, and edge 4 faces (4 + 3) % 6 = 1.
  const int back = (edge + 3) % 6;
  ASSERT_EQ(second.Neighbour(back), &first);

  // Placed alone, the first building raises walls on all six edges. Placing the second must take
  // down the one on the shared edge again.
  Place(pool, true, first);
  Place(pool, true, second);

  EXPECT_FALSE(first.DoesHaveWalls[edge]);
  EXPECT_FALSE(first.WallInstances[edge]);
  EXPECT_FALSE(second.DoesHaveWalls[back]);
  for (int j = 0; j < 6; ++j) {
    if (j != edge) {
      EXPECT_TRUE(first.DoesHaveWalls[j]) << "first, edge " << j;
    }
    if (j != back) {
      EXPECT_TRUE(second.DoesHaveWalls[j]) << "second, edge " << j;
    }
  }
}

TEST_F(PlacementTest, DropAnimationEndsExactlyOnItsFinalPlaceTurnAndScale) {
  StructureUnitProps props = TowerProps();
  // Without unit generation the progress bar would stay hidden, and the test could not see when
  // the drop ends.
  props.CanGenerateUnit = true;
  props.UnitGenerationCooldown = 10;
  auto& pool = StructurePool(true, Building("Barracks", props));
  HexNodeBehaviour& tile = Tile(At(kRows, 2, 1));
  StructureUnit& unit = Take(pool, true, tile);
  // Read before placement, because TryPlaceUnit starts the animation and at once moves the
  // building away from its final position.
  const Vector3 scale = unit.transform().localScale();
  const Vector3 final = unit.transform().localPosition();
  ASSERT_TRUE(unit.TryPlaceUnit());
  // It starts 1.5 above its place.
  EXPECT_NEAR(unit.transform().localPosition().y, final.y + 1.5f, 1e-4);
  EXPECT_FALSE(unit.SpawnProgress->gameObject().activeSelf());

  // 16 frames fall within the drop; the 19 after them, 35 in all, go past its end. The final
  // values are compared exactly, so the animation must set them and not merely come close.
  h.Step(Frames(0.25));
  EXPECT_FALSE(unit.SpawnProgress->gameObject().activeSelf()) << "the bar waits for the drop to end";
  h.Step(Frames(0.3));
  EXPECT_EQ(unit.transform().localPosition(), final);
  EXPECT_EQ(unit.transform().localRotation(), engine::Quaternion::Identity());
  EXPECT_EQ(unit.transform().localScale(), scale);
  EXPECT_TRUE(unit.SpawnProgress->gameObject().activeSelf());
}

TEST_F(PlacementTest, PlacementStartsTheUnitTimerThreeSecondsShortOfItsCooldown) {
  StructureUnitProps props = TowerProps();
  props.CanGenerateUnit = true;
  props.UnitGenerationCooldown = 10;
  auto& pool = StructurePool(true, Building("Barracks", props));
  StructureUnit& unit = Place(pool, true, Tile(At(kRows, 1, 1)));
  // 10 - 3 = 7 seconds on the timer, and 7 / 10 fills 0.7 of the bar. No frame has passed since
  // placement.
  EXPECT_FLOAT_EQ(unit.UnitGenerationTimer().Current, 7);
  EXPECT_FLOAT_EQ(unit.SpawnProgress->FillAmount(), 0.7f);
}

TEST_F(PlacementTest, AKindWithoutUnitsLeavesItsHiddenBarEmptyNotInfinite) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  StructureUnit& unit = Place(pool, true, Tile(At(kRows, 1, 1)));
  // TowerProps sets no generation cooldown, so the fill must not come from a division by zero.
  EXPECT_TRUE(std::isfinite(unit.SpawnProgress->FillAmount()));
  EXPECT_FLOAT_EQ(unit.SpawnProgress->FillAmount(), 0);
  h.Step(Frames(1));
  EXPECT_FALSE(unit.SpawnProgress->gameObject().activeSelf());
}

TEST_F(PlacementTest, AReusedBuildingIsInertUntilPlacedAgainAndOffersItsSpotsAgain) {
  // With a pool of one, the second Take can only give back the same building.
  auto& pool = StructurePool(true, Building("Tower", TowerProps()), 1);
  StructureUnit& unit = Place(pool, true, Tile(At(kRows, 1, 1)));
  h.Step(Frames(1));
  // A copy of the handles, because the building's own list is emptied when it dies.
  const TransformList spots = unit.Points();
  ASSERT_EQ(spots.size(), 8u);
  unit.GetHit({}, 1000);
  EXPECT_TRUE(unit.Points().empty());
  // Time for the sink to finish, after which the pool can hand the building out again.
  h.Step(Frames(0.6));
  ASSERT_FALSE(unit.gameObject().activeSelf()) << "back in the pool after the sink";

  StructureUnit& again = Take(pool, true, Tile(At(kRows, 2, 0)));
  ASSERT_EQ(&again, &unit);
  EXPECT_FALSE(again.IsPlaced());
  EXPECT_FALSE(OwnPart(again._navMeshCutObj)->activeSelf()) << "no cut while dragged";
  EXPECT_EQ(again.CurrentState(), State::Idle);
  EXPECT_FLOAT_EQ(again.CurrentHealth, 100);
  ASSERT_EQ(again.Points().size(), spots.size());
  for (size_t i = 0; i < spots.size(); ++i) EXPECT_EQ(again.Points()[i].Get(), spots[i].Raw());  // the same objects, in their new life
}

}  // namespace
}  // namespace Quorvane::testing
