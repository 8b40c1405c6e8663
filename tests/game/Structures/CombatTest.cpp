/*
 * Drives buildings through a small simulated battle frame by frame and checks how they take
 * damage, die, shoot and go back to their pools. A typical test builds a pool for one side, places
 * a building from it on a tile, then deals a hit or sets a target and steps the world until the
 * effect is due. A pool has to exist before anything is placed from it. Time is counted in frames
 * of 1/64 second, so half a second is 32 steps. Death and the loss of a target are checked right
 * after the call that causes them, while animations and projectiles need stepping.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StructureFixture.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "Gameplay/Units/StructureUnitTemplate.h"
#include "engine/core/log.h"

namespace Quorvane::testing {
namespace {

using engine::Vector3;

// Goes both to the grid and to the At calls; the two must agree, or a column and row would name a
// different tile.
constexpr int kRows = 4;

// Turns the plain tower into one that shoots. The range is left to the caller, because some tests
// want the target well inside it and one wants it right at the edge.
StructureUnitProps Shooter(float range) {
  StructureUnitProps p = TowerProps();
  p.CanShoot = true;
  p.Range = range;
  p.AttackCooldown = 1;
  // The projectile leaves 32 frames into the attack run, and the cooldown above begins with that
  // shot.
  p.AttackStartTimeFromAnimation = 0.5f;
  p.ProjectileAssetReference = "Arrow";
  return p;
}

struct CombatTest : StructureWorld {
  void SetUp() override {
    StructureWorld::SetUp();
    Open(StructureGrid(4, kRows));
  }
  int FlyingProjectiles() { return static_cast<int>(h.world().FindObjectsOfType<Projectile>().size()); }
  // Frames until a new projectile is in the air, up to max.
  int FramesUntilShot(int max) {
    // Projectiles already flying at entry belong to the baseline, so the result counts from this
    // call and not from an earlier shot.
    const int before = FlyingProjectiles();
    for (int f = 1; f <= max; ++f) {
      h.Step();
      if (FlyingProjectiles() > before) return f;
    }
    // Frame numbers start at 1, so -1 is free to mean that no shot came.
    return -1;
  }
  // Compares with the unit's address, so another building of the same kind on the tile would not
  // count.
  bool Lists(const HexNodeBehaviour& tile, const IMapUnit& unit) const {
    return std::any_of(tile.UnitsOnHex.begin(), tile.UnitsOnHex.end(), [&](const UnitHandle& u) { return u == &unit; });
  }
  // A missing bar counts as hidden, just like an inactive one, and is ruled out before the bar is
  // dereferenced.
  bool BarShown(const StructureUnit& unit) const { return unit.HealthBar && unit.HealthBar->gameObject().activeSelf(); }
};

// Level 1 is the second level, hence 150 health instead of the 100 at level 0, and a label that
// counts from one and reads 2. After 30 damage the bar must show 120 / 150 = 0.8, a share of this
// level's health and not of the first level's.
TEST_F(CombatTest, AHitLowersHealthAndShowsTheBarAtTheLevelsShare) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  StructureUnit& tower = Place(pool, true, Tile(At(kRows, 1, 0)), 1);
  EXPECT_FLOAT_EQ(tower.CurrentHealth, 150);
  EXPECT_FALSE(BarShown(tower));

  tower.GetHit({}, 30);
  EXPECT_FLOAT_EQ(tower.CurrentHealth, 120);
  ASSERT_TRUE(BarShown(tower));
  EXPECT_FLOAT_EQ(tower.HealthBar->FillAmount(), 0.8f);
  EXPECT_EQ(tower.HealthBar->LevelText(), "2");
  EXPECT_EQ(tower.CurrentState(), State::Idle);
}

TEST_F(CombatTest, TheBarHidesOneAndAHalfSecondsAfterTheLastHitEachHitRestartingTheWait) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  StructureUnit& tower = Place(pool, true, Tile(At(kRows, 1, 0)));
  tower.GetHit({}, 1);
  h.Step(Frames(1.0));
  EXPECT_TRUE(BarShown(tower));
  tower.GetHit({}, 1);
  h.Step(Frames(1.0));
  EXPECT_TRUE(BarShown(tower)) << "2 s after the first hit, 1 s after the second";
  // Stops one frame short of 1.5 s after the second hit; together with the single step below it
  // pins the hiding to an exact frame.
  h.Step(Frames(0.5) - 1);
  EXPECT_TRUE(BarShown(tower));
  h.Step();
  EXPECT_FALSE(BarShown(tower));
}

// Death takes effect inside GetHit: state, tile, walls, graph list and trigger are checked before
// any step. The visible part follows, with the fill drained after 0.2 s and the object back in its
// pool after 0.5 s.
TEST_F(CombatTest, HealthReachingZeroDestroysFreesTheTileAndAnnouncesItOnce) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  HexNodeBehaviour& tile = Tile(At(kRows, 1, 0));
  StructureUnit& tower = Place(pool, true, tile);
  h.Step(Frames(0.6));
  ASSERT_TRUE(tile.HasBuilding());
  // Counted while the tower is out, so its return shows as exactly one more.
  const int ready = pool.ReadyCount();

  tower.GetHit({}, 60);
  tower.GetHit({}, 40);  // exactly 0
  tower.GetHit({}, 40);  // a second lethal hit in the same frame
  EXPECT_EQ(tower.CurrentState(), State::Dead);
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0], &tower);
  EXPECT_FALSE(tile.HasBuilding());
  EXPECT_FALSE(Lists(tile, tower));
  EXPECT_TRUE(tile.WallInstances.empty()) << "its walls come down";
  EXPECT_TRUE(graph->PlayerStructureHexNodes.empty());
  EXPECT_TRUE(tower.Points().empty());
  ASSERT_NE(tower.TriggerSphere(), nullptr);
  EXPECT_FALSE(tower.TriggerSphere()->enabled());
  h.Step(Frames(0.2));
  EXPECT_TRUE(BarShown(tower));
  EXPECT_FLOAT_EQ(tower.HealthBar->FillAmount(), 0) << "the dying fill has drained";

  h.Step(Frames(0.3));
  EXPECT_FALSE(tower.gameObject().activeSelf());
  EXPECT_EQ(pool.ReadyCount(), ready + 1);
  EXPECT_EQ(tower.transform().parent(), &pool.transform());
  // Going back to the pool must not announce the loss a second time.
  EXPECT_EQ(destroyed.size(), 1u);
}

// After Flush the dying building cannot find its pool. It must still be deactivated, with a single
// warning that names the pool by side and kind, PlayerTower.
TEST_F(CombatTest, WithItsPoolNoLongerListedADestroyedBuildingStillLeavesTheMap) {
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  StructureUnit& tower = Place(pool, true, Tile(At(kRows, 1, 0)));
  UnitPools::Flush();
  tower.GetHit({}, 1000);
  h.Step(Frames(0.6));
  EXPECT_FALSE(tower.gameObject().activeSelf());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "PlayerTower"), 1);
}

// Both sides have a pool for the same kind, so the kind alone cannot lead a building home.
// Ignoring the side could raise the player's count instead.
TEST_F(CombatTest, AnOpponentsBuildingGoesBackToTheOpponentsPool) {
  auto& mine = StructurePool(true, Building("Tower", TowerProps()));
  auto& theirs = StructurePool(false, Building("Tower", TowerProps()));
  StructureUnit& tower = Place(theirs, false, Tile(At(kRows, 1, 3)));
  const int mineReady = mine.ReadyCount(), theirsReady = theirs.ReadyCount();
  tower.GetHit({}, 1000);
  h.Step(Frames(0.6));
  EXPECT_EQ(theirs.ReadyCount(), theirsReady + 1);
  EXPECT_EQ(mine.ReadyCount(), mineReady);
}

TEST_F(CombatTest, TheSinkAndShakeKeepTheBuildingWhereItStandsUnderAnOffsetParent) {
  // With the parent moved 30 units along x, mixing up local and world positions in the animation
  // would throw the building far outside the 0.11 allowed for the shake.
  playerUnits->transform().setPosition({30, 0, 0});
  auto& pool = StructurePool(true, Building("Tower", TowerProps()));
  HexNodeBehaviour& tile = Tile(At(kRows, 1, 0));
  StructureUnit& tower = Place(pool, true, tile);
  h.Step(Frames(0.6));
  tower.GetHit({}, 1000);
  // Ends at 0.4 s, while the building is still sinking and not yet back under its pool.
  for (int f = 0; f < Frames(0.4); ++f) {
    h.Step();
    Vector3 p = tower.transform().position();
    ASSERT_NEAR(p.x, tile.Coords.WorldX, 0.11f) << "frame " << f;
    ASSERT_NEAR(p.z, tile.Coords.WorldZ, 0.11f) << "frame " << f;
  }
  EXPECT_LT(tower.transform().position().y, 1.6f - 2);
}

TEST_F(CombatTest, ATargetExactlyInRangeStartsARunOneFartherIsHeldButNotShot) {
  auto& targets = StructurePool(false, Building("Target", TowerProps()));
  StructureUnit& target = Place(targets, false, Tile(At(kRows, 1, 2)));
  // Puts both ends at the same height, so the ranges below are flat distances between tile
  // centres.
  auto Ground = [](HexNodeBehaviour& t) {
    return Vector3{t.Coords.WorldX, HexGraph::GlobalBaseStructureYPosition, t.Coords.WorldZ};
  };
  HexNodeBehaviour& near = Tile(At(kRows, 1, 1));
  HexNodeBehaviour& side = Tile(At(kRows, 2, 1));
  const Vector3 at = Ground(Tile(At(kRows, 1, 2)));
  // This range equals the distance exactly, so the range check has to include its limit. The next
  // one falls 0.01 short.
  auto& exact = StructurePool(true, Building("Exact", Shooter(Vector3::Distance(at, Ground(near)))));
  auto& short_ = StructurePool(true, Building("Short", Shooter(Vector3::Distance(at, Ground(side)) - 0.01f)));
  StructureUnit& tower = Place(exact, true, near);
  StructureUnit& other = Place(short_, true, side);
  h.Step(Frames(0.6));  // every drop has ended

  tower.SetTargetUnit(UnitHandle(&target), false);
  other.SetTargetUnit(UnitHandle(&target), false);
  h.Step();
  EXPECT_EQ(tower.CurrentState(), State::Attack);
  EXPECT_EQ(tower.Target(), &target);
  EXPECT_EQ(tower.TargetUnit(), &target.gameObject());
  // Two seconds are ample for a run to begin, so staying idle shows that range holds it back. The
  // target is kept all the same.
  h.Step(Frames(2));
  EXPECT_EQ(other.CurrentState(), State::Idle);
  EXPECT_EQ(other.Target(), &target);
}

TEST_F(CombatTest, FirstShotAfterTheAnimationDelayThenEveryCooldownEvenOutOfRange) {
  auto& targets = StructurePool(false, Building("Target", TowerProps()));
  StructureUnit& target = Place(targets, false, Tile(At(kRows, 1, 2)));
  auto& towers = StructurePool(true, Building("Tower", Shooter(20)));
  StructureUnit& tower = Place(towers, true, Tile(At(kRows, 1, 1)));
  h.Step(Frames(0.6));

  tower.SetTargetUnit(UnitHandle(&target), false);
  // One frame to enter the run, then 0.5 s of run.
  EXPECT_EQ(FramesUntilShot(100), 1 + 32);
  EXPECT_TRUE(tower.IsInCooldown());
  // Moves the target out of the range of 20 once the run has begun. Range decides whether a run
  // starts, not whether it goes on, so the next shot still comes.
  target.transform().setPosition(target.transform().position() + Vector3(0, 0, 30));
  int next = FramesUntilShot(200);
  // The cooldown of 1 s is 64 frames, with up to two frames of slack.
  EXPECT_GE(next, 64);
  EXPECT_LE(next, 66);
  EXPECT_EQ(tower.CurrentState(), State::Attack) << "a run keeps its target at any distance";
}

TEST_F(CombatTest, ShotsLandOnTheTarget) {
  auto& targets = StructurePool(false, Building("Target", TowerProps()));
  StructureUnit& target = Place(targets, false, Tile(At(kRows, 1, 2)));
  auto& towers = StructurePool(true, Building("Tower", Shooter(20)));
  StructureUnit& tower = Place(towers, true, Tile(At(kRows, 1, 1)));
  h.Step(Frames(0.6));
  tower.SetTargetUnit(UnitHandle(&target), false);
  // These 96 frames hold one shot: it leaves on frame 33 and has time to land, while the next is
  // due no sooner than frame 97. One hit costs 5.
  h.Step(Frames(1.5));
  EXPECT_FLOAT_EQ(target.CurrentHealth, 100 - 5);
}

// The attacker learns of the death within the GetHit call, with no step between. The dying
// building gets the message too and must not fall back to Idle because of it.
TEST_F(CombatTest, LosingTheTargetEndsTheRunAndItsOwnDestructionLeavesItDead) {
  auto& targets = StructurePool(false, Building("Target", TowerProps()));
  StructureUnit& target = Place(targets, false, Tile(At(kRows, 1, 2)));
  auto& towers = StructurePool(true, Building("Tower", Shooter(20)));
  StructureUnit& tower = Place(towers, true, Tile(At(kRows, 1, 1)));
  tower.SetTargetUnit(UnitHandle(&target), false);
  h.Step(2);
  ASSERT_EQ(tower.CurrentState(), State::Attack);

  target.GetHit({}, 1000);
  EXPECT_FALSE(tower.Target());
  EXPECT_EQ(tower.CurrentState(), State::Idle);
  EXPECT_EQ(target.CurrentState(), State::Dead) << "its own message does not revive it";
}

TEST_F(CombatTest, AfterTheMatchEndsARunFiresNoFurtherShot) {
  auto& targets = StructurePool(false, Building("Target", TowerProps()));
  StructureUnit& target = Place(targets, false, Tile(At(kRows, 1, 2)));
  auto& towers = StructurePool(true, Building("Tower", Shooter(20)));
  StructureUnit& tower = Place(towers, true, Tile(At(kRows, 1, 1)));
  tower.SetTargetUnit(UnitHandle(&target), false);
  // A first shot has to be seen, or the silence afterwards would prove nothing.
  ASSERT_GT(FramesUntilShot(100), 0);

  Broker<GameLostEvent>().Publish({});
  EXPECT_EQ(tower.CurrentState(), State::Idle);
  EXPECT_EQ(FramesUntilShot(Frames(3)), -1);
}

TEST_F(CombatTest, AShotThePoolCannotServeStartsNoCooldown) {
  auto& targets = StructurePool(false, Building("Target", TowerProps()));
  StructureUnit& target = Place(targets, false, Tile(At(kRows, 1, 2)));
  StructureUnitProps props = Shooter(20);
  // Nothing here serves this projectile, so the attempt due on frame 1 + 32 fails. It is logged as
  // an error and the run stays in Attack.
  props.ProjectileAssetReference = "Fireball";
  auto& towers = StructurePool(true, Building("Tower", props));
  StructureUnit& tower = Place(towers, true, Tile(At(kRows, 1, 1)));
  tower.SetTargetUnit(UnitHandle(&target), false);
  h.Step(1 + 32);
  EXPECT_FALSE(tower.IsInCooldown());
  EXPECT_GE(h.log().Count(engine::LogLevel::Error, "Fireball"), 1);
  EXPECT_EQ(tower.CurrentState(), State::Attack);
}

TEST_F(CombatTest, TheKindsTemplateStandsInTheWayOfBlastsOnceItIsNoLongerAGhost) {
  auto& pool = StructurePool(false, StructureUnitTemplate::Make("Tower", TowerProps()));
  HexNodeBehaviour& tile = Tile(At(kRows, 1, 3));
  StructureUnit& ghost = Take(pool, false, tile);
  ASSERT_TRUE(ghost.IsGhost);
  h.Step();
  const Vector3 at{tile.Coords.WorldX, 1.6f, tile.Coords.WorldZ};
  // The last argument gives the side of the blast: true is the player's, which costs this
  // opponent's building 10 once placed, and false is the opponent's own.
  AreaDamage::Explode(h.world(), engine::LayerMask::All(), {}, at, 10, 3, true);
  EXPECT_FLOAT_EQ(ghost.CurrentHealth, 100) << "blasts pass over a building still being dragged";

  // Ends the ghost state on the same object, so the reference called ghost is an ordinary building
  // from here on.
  ASSERT_TRUE(ghost.TryPlaceUnit());
  h.Step(Frames(0.6));
  AreaDamage::Explode(h.world(), engine::LayerMask::All(), {}, at, 10, 3, true);
  EXPECT_FLOAT_EQ(ghost.CurrentHealth, 90);
  AreaDamage::Explode(h.world(), engine::LayerMask::All(), {}, at, 10, 3, false);
  EXPECT_FLOAT_EQ(ghost.CurrentHealth, 90) << "its own side's blasts spare it";
}

TEST_F(CombatTest, ATowerTakenAgainShootsAgainFreeOfItsFormerCooldown) {
  auto& targets = StructurePool(false, Building("Target", TowerProps()), 2);
  StructureUnitProps props = Shooter(20);
  // Outlasts the second spent dying, so the tower returns to its pool with about 4 s of cooldown
  // left. Shooting within 3 s of reuse is then possible only if that was cleared.
  props.AttackCooldown = 5;
  auto& towers = StructurePool(true, Building("Tower", props), 1);
  StructureUnit& target = Place(targets, false, Tile(At(kRows, 1, 2)));
  StructureUnit& tower = Place(towers, true, Tile(At(kRows, 1, 1)));
  tower.SetTargetUnit(UnitHandle(&target), false);
  ASSERT_GT(FramesUntilShot(100), 0);
  ASSERT_TRUE(tower.IsInCooldown());
  tower.GetHit({}, 1000);
  h.Step(Frames(1));
  ASSERT_FALSE(tower.gameObject().activeSelf()) << "back in its pool mid-cooldown";

  StructureUnit& again = Place(towers, true, Tile(At(kRows, 2, 0)));
  // It has to be the same object, since a fresh one would say nothing about the reset.
  ASSERT_EQ(&again, &tower);
  EXPECT_FALSE(again.IsInCooldown());
  EXPECT_FALSE(again.ShouldSkipInTargetFindingManager());
  EXPECT_FALSE(again.Target());
  // Read after the earlier shot has had a second to land, so a further loss comes from the reused
  // tower.
  const float health = target.CurrentHealth;
  again.SetTargetUnit(UnitHandle(&target), false);
  h.Step(Frames(3));
  EXPECT_LT(target.CurrentHealth, health) << "it shoots after its wind-up, not never";
}

// Disabled or destroyed while it still drops, a building stays where that left it: no move back to
// the drop height, no spawn bar.
struct DropCut : CombatTest, ::testing::WithParamInterface<bool> {};

TEST_P(DropCut, LeavesItWhereItIs) {
  const bool destroyed = GetParam();
  StructureUnitProps props = TowerProps();
  // Gives the building a spawn bar to show after its drop; without it the last check would hold
  // for nothing.
  props.CanGenerateUnit = true;
  props.UnitGenerationCooldown = 10;
  auto& pool = StructurePool(true, Building("Barracks", props), 1);
  StructureUnit& unit = Place(pool, true, Tile(At(kRows, 1, 1)));
  h.Step(Frames(0.1));
  if (destroyed)
    unit.GetHit({}, 1000);
  else
    unit.gameObject().SetActive(false);
  const float y = unit.transform().localPosition().y;
  // Past the drop's end, before the sink's.
  h.Step(Frames(0.45));
  // A destroyed building goes on sinking, so only the disabled one can be held to its height.
  if (!destroyed) {
    EXPECT_FLOAT_EQ(unit.transform().localPosition().y, y);
  }
  EXPECT_FALSE(unit.SpawnProgress->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(DisabledOrDestroyed, DropCut, ::testing::Bool());

// Level 7 becomes 1 at placement, so the shots and hits that follow work with a valid level. If
// each of them clamped for itself, there would be more than one warning.
TEST_F(CombatTest, ALevelBeyondTheDataIsClampedOnceWhereItEntersWithOneWarning) {
  auto& towers = StructurePool(true, Building("Tower", Shooter(20)));
  auto& targets = StructurePool(false, Building("Target", TowerProps()));
  StructureUnit& target = Place(targets, false, Tile(At(kRows, 1, 2)));
  StructureUnit& tower = Place(towers, true, Tile(At(kRows, 1, 1)), 7);
  EXPECT_EQ(tower.CurrentLevel(), 1) << "the last level both tables have";
  EXPECT_FLOAT_EQ(tower.CurrentHealth, 150);
  tower.SetTargetUnit(UnitHandle(&target), false);
  h.Step(Frames(3));
  tower.GetHit({}, 10);
  tower.GetHit({}, 10);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "level 7"), 1);
  EXPECT_EQ(tower.HealthBar->LevelText(), "2");
}

}  // namespace
}  // namespace Quorvane::testing
