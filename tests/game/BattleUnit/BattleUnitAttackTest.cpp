/*
 * Follows a unit through its attack run: walking to a target, winding up, striking, cooling down,
 * and going idle or following again when the target is lost. The tests hand over targets
 * themselves with SetTargetUnit, step the harness until the unit is in the state they need, then
 * change the target, a wall or the unit and check its reaction. Stub units and buildings serve as
 * targets whose state can be set by hand and whose hits can be read back. Some reactions come
 * within the call itself and others only at a later step or strike, so where a test steps is part
 * of what it checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BattlefieldFixture.h"
#include "StubBuilding.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/pathfinding.h"
#include "engine/physics/collider.h"

namespace Quorvane::testing {
namespace {

// Adds makers for stub targets to the battlefield. The objects live in the harness's world, and
// tests keep plain references to them.
class BattleUnitAttack : public BattlefieldFixture {
 public:
  // A recording target standing at (x, z).
  template <class T = StubUnit>
  T& Stub(float x, float z, bool isPlayer = false, float y = kY) {
    engine::Object& o = h.world().CreateObject("Stub");
    o.transform().setPosition({x, y, z});
    T& stub = o.AddComponent<T>();
    // Stubs belong to the opponent unless told otherwise, so a player's unit can be sent against
    // them as they are.
    stub.SetIsPlayer(isPlayer);
    return stub;
  }

  // A building on tile k with `spots` attack spots around it, as buildings make them.
  StubBuilding& Building(int k, bool isPlayer, int spots = 8) {
    StubBuilding& b = Stub<StubBuilding>(0, TileZ(k), isPlayer, 1.6f);
    b.tile = &Tile(k);
    for (int i = 0; i < spots; ++i) {
      engine::Object& p = h.world().CreateObject("Point_" + std::to_string(i), &b.transform());
      // The spots lie evenly on a circle of radius 2. Of 8, spot 2 is at 90 degrees, on the +z
      // side, and spot 6 at 270 degrees, on the -z side; tests below rely on these indices. With 0
      // spots the loop body never runs, so nothing is divided by zero.
      float a = static_cast<float>(i) * 2 * 3.14159265f / static_cast<float>(spots);
      p.transform().setPosition({2 * std::cos(a), 1.05f, TileZ(k) + 2 * std::sin(a)});
      b.points.emplace_back(&p);
    }
    return b;
  }

  // Steps until the unit is in its attack run; the time it got there.
  double StepUntilAttacking(BattleUnit& unit) {
    // A function that returns a value cannot use ASSERT, so after a timeout the test is marked as
    // failed but carries on.
    EXPECT_TRUE(h.StepUntil([&] { return unit.CurrentState() == State::Attack; }, h.FramesFor(10)));
    return h.world().time().time();
  }
};

BattleUnitProps Timed() {
  BattleUnitProps p = BattlefieldFixture::Melee();
  // A wind-up of 0.3 s and a cooldown of 1 s put the hits at 0.3, 1.3 and 2.3 s after the attack
  // run starts.
  p.AttackStartTimeFromAnimation = 0.3f;
  p.AttackCooldown = 1;
  return p;
}

TEST_F(BattleUnitAttack, FirstHitAfterTheWindUpThenOneEveryCooldown) {
  StubUnit& target = Stub(0, TileZ(1) + 1);
  BattleUnit& unit = Place(true, 0, TileZ(1), Timed(), "Timed");
  unit.SetTargetUnit(UnitHandle(&target), false);
  double start = StepUntilAttacking(unit);
  std::vector<double> at;
  // 2.5 s has room for exactly three hits, as a fourth would be due at 3.3 s.
  for (int frame = 0; frame < h.FramesFor(2.5); ++frame) {
    size_t before = target.hits.size();
    h.Step();
    // A longer list after the step means that the hit fell in this frame, which dates it to within
    // one frame.
    if (target.hits.size() > before) at.push_back(h.world().time().time() - start);
  }
  ASSERT_EQ(at.size(), 3u);
  const double frame = 1.0 / 64;
  // Waits end on frame boundaries, so the hits may be off by two frames (about 0.03 s), and the
  // last one by three.
  EXPECT_NEAR(at[0], 0.3, 2 * frame);
  EXPECT_NEAR(at[1], 1.3, 2 * frame);
  EXPECT_NEAR(at[2], 2.3, 3 * frame);
  EXPECT_FLOAT_EQ(target.hits[0], 10);
}

TEST_F(BattleUnitAttack, IgnoresNewTargetsWhileAttackingAndTakesThemAtOnceWhileFollowing) {
  StubUnit& near = Stub(0, TileZ(1) + 1);
  StubUnit& far = Stub(0, TileZ(4));
  BattleUnit& unit = Place(true, 0, TileZ(0));
  unit.SetTargetUnit(UnitHandle(&far), false);
  ASSERT_EQ(unit.CurrentState(), State::Follow);
  // No step in between: a following unit swaps its target inside the call.
  unit.SetTargetUnit(UnitHandle(&near), false);
  EXPECT_EQ(unit.Target().Get(), &near);
  StepUntilAttacking(unit);
  unit.SetTargetUnit(UnitHandle(&far), false);
  EXPECT_EQ(unit.CurrentState(), State::Attack);
  EXPECT_EQ(unit.Target().Get(), &near);
}

TEST_F(BattleUnitAttack, TargetKilledBySomeoneElseIsDroppedAndItsNextLifeNeverTouched) {
  BattleUnit& enemy = Place(false, 0, TileZ(2));
  BattleUnit& unit = Place(true, 0, TileZ(1));
  unit.SetTargetUnit(UnitHandle(&enemy), false);
  StepUntilAttacking(unit);
  // The empty handle means a hit without an attacker, and 1000 is far more than the unit's 100
  // health.
  enemy.GetHit({}, 1000);
  // Nothing has stepped since the hit, so the attacker must have dropped its target while GetHit
  // was still running.
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_EQ(unit.Target().Get(), nullptr);
  EXPECT_EQ(unit.Destination(), nullptr);
  StepSeconds(1.2);
  ASSERT_EQ(enemy.CurrentState(), State::InPool);
  // The same copy, taken again, stands where the attacker can reach it.
  BattleUnit& again = Place(false, 0, TileZ(2));
  ASSERT_EQ(&again, &enemy);
  StepSeconds(3);
  // A target kept from the former life would show here, since the copy is again within the
  // attacker's reach.
  EXPECT_FLOAT_EQ(again.CurrentHealth, 100);
  EXPECT_EQ(unit.CurrentState(), State::Idle);
}

TEST_F(BattleUnitAttack, ReturnedTargetWithoutAnnouncementIsDroppedAtTheNextStep) {
  BattleUnit& enemy = Place(false, 0, TileZ(2));
  BattleUnit& unit = Place(true, 0, TileZ(1));
  unit.SetTargetUnit(UnitHandle(&enemy), false);
  StepUntilAttacking(unit);
  // Going straight back to the pool skips dying, so unlike a killed target this one is noticed
  // only when the attacker steps.
  UnitPools::FindBattleUnitPool(false, "Grunt")->ReturnBattleUnit(enemy);
  h.Step();
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_EQ(unit.TargetObject(), nullptr);
}

TEST_F(BattleUnitAttack, TargetFoundDeadAtAHitSendsItIdleWhenTheCooldownEnds) {
  StubUnit& target = Stub(0, TileZ(1) + 1);
  BattleUnit& unit = Place(true, 0, TileZ(1), Timed(), "Timed");
  unit.SetTargetUnit(UnitHandle(&target), false);
  StepUntilAttacking(unit);
  ASSERT_TRUE(h.StepUntil([&] { return target.hits.size() == 1; }, 64));
  // Changing the state by hand tells nobody, so the attacker can learn of it only by looking at
  // its target.
  target.state = State::Dead;
  // Reaching the second strike takes two waits: the first cooldown has to end, then the strike
  // starts a new one.
  ASSERT_TRUE(h.StepUntil([&] { return !unit.IsInCooldown(); }, 128));
  // The next strike finds it dead: no hit, idle once that strike's cooldown is over.
  ASSERT_TRUE(h.StepUntil([&] { return unit.IsInCooldown(); }, 128));
  // The strike that finds the target dead still starts a cooldown, and the unit stays in its
  // attack run until that is over.
  EXPECT_EQ(unit.CurrentState(), State::Attack);
  ASSERT_TRUE(h.StepUntil([&] { return unit.CurrentState() == State::Idle; }, 128));
  EXPECT_EQ(target.hits.size(), 1u);
}

TEST_F(BattleUnitAttack, UnitKilledDuringThatCooldownStaysDeadAndDiesOnce) {
  StubUnit& target = Stub(0, TileZ(1) + 1);
  BattleUnitProps props = Timed();
  // Dying lasts 2 s, longer than the 1 s cooldown, so the cooldown ends while the unit is still
  // lying dead. At that moment it would turn idle if it were alive.
  props.DyingAnimationTime = 2;
  BattleUnit& unit = Place(true, 0, TileZ(1), props, "SlowDying");
  unit.SetTargetUnit(UnitHandle(&target), false);
  StepUntilAttacking(unit);
  ASSERT_TRUE(h.StepUntil([&] { return target.hits.size() == 1; }, 64));
  target.state = State::Dead;
  ASSERT_TRUE(h.StepUntil([&] { return !unit.IsInCooldown(); }, 128));
  ASSERT_TRUE(h.StepUntil([&] { return unit.IsInCooldown(); }, 128));
  unit.GetHit({}, 1000);
  ASSERT_EQ(unit.CurrentState(), State::Dead);
  StepSeconds(1.1);
  EXPECT_FALSE(unit.IsInCooldown());
  EXPECT_EQ(unit.CurrentState(), State::Dead);
  // Still dead, a hit or a new target does nothing.
  unit.SetTargetUnit(UnitHandle(&target), false);
  unit.GetHit({}, 1000);
  // Together with the 1.1 s above this makes 2.1 s, just past the 2 s of dying. A count of 1 shows
  // that the second hit was not taken for another death.
  StepSeconds(1);
  EXPECT_EQ(unit.CurrentState(), State::InPool);
  EXPECT_EQ(DestroyedCount(&unit), 1);
}

TEST_F(BattleUnitAttack, NothingOfAFormerLifeCarriesOverWhenTheUnitIsTakenAgain) {
  // Dies mid-cooldown and mid cool-off, and is back in its pool before either wait is over.
  BattleUnitProps props = Timed();
  // With 0.1 s of dying against 3 s of cooldown, the unit is pooled 0.15 s after the killing hit,
  // while nearly all of the cooldown is still to run.
  props.DyingAnimationTime = 0.1f;
  props.AttackCooldown = 3;
  StubUnit& target = Stub(0, TileZ(1) + 1);
  BattleUnit& unit = Place(true, 0, TileZ(1), props, "Quick");
  unit.SetTargetUnit(UnitHandle(&target), false);
  StepUntilAttacking(unit);
  ASSERT_TRUE(h.StepUntil([&] { return target.hits.size() == 1; }, 64));
  unit.SetShouldSkipInTargetFindingManager(true);
  // Started without waiting for it, so it is still pending when the unit dies.
  unit.SetAvailableForTargetAssignmentAsync().Forget();
  unit.GetHit({}, 1000);
  StepSeconds(0.15);
  ASSERT_EQ(unit.CurrentState(), State::InPool);
  BattleUnit& again = Place(true, 0, TileZ(1), props, "Quick");
  ASSERT_EQ(&again, &unit);
  EXPECT_FALSE(again.IsInCooldown());
  EXPECT_FALSE(again.ShouldSkipInTargetFindingManager());
  // And it fights again: a cooldown left over would keep it idle for good.
  again.SetTargetUnit(UnitHandle(&target), false);
  // The stub still lists the hit from the first life, so the second entry belongs to the new one.
  // The limit of 2 s is shorter than the 3 s cooldown, so sitting out an old cooldown would fail
  // too.
  ASSERT_TRUE(h.StepUntil([&] { return target.hits.size() == 2; }, h.FramesFor(2)));
}

TEST_F(BattleUnitAttack, TargetThatMovedAwayIsFollowedAgainAtTheNextStrike) {
  StubUnit& target = Stub(0, TileZ(1) + 1);
  BattleUnit& unit = Place(true, 0, TileZ(1), Timed(), "Timed");
  unit.SetTargetUnit(UnitHandle(&target), false);
  StepUntilAttacking(unit);
  // Even if the unit had walked right up to the old place, the target would now stand 0.3 beyond
  // its stop distance.
  target.transform().setPosition({0, kY, TileZ(1) + 1 + Melee().StopDistance + 0.3f});
  ASSERT_TRUE(h.StepUntil([&] { return unit.CurrentState() != State::Attack; }, 64));
  EXPECT_EQ(unit.CurrentState(), State::Follow);
  // The target left before the 0.3 s wind-up was over, so the first strike already finds it out of
  // reach and deals nothing.
  EXPECT_TRUE(target.hits.empty());
  StepUntilAttacking(unit);
}

// One row of the retaliation table. The first row meets every condition and each later row breaks
// exactly one, so a failure points at the condition that is not respected.
struct RetaliationCase {
  const char* name;
  bool onlyStructures;
  bool hasRaycastTarget;
  bool attackerIsEnemy;
  bool retaliates;
};

TEST_F(BattleUnitAttack, RetaliatesOnlyAgainstEnemiesWhileFollowingARayTarget) {
  const RetaliationCase cases[] = {
      {"ray target, enemy", false, true, true, true},
      {"nearest target", false, false, true, false},
      {"own side", false, true, false, false},
      {"buildings only", true, true, true, false},
  };
  // Each case gets its own lane, from x = -1.5 to 1.5 in steps of 1, because units of earlier
  // cases stay in the world.
  float x = -1.5f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BattleUnitProps props = Melee();
    props.CanAttackOnlyStructures = c.onlyStructures;
    StubUnit& far = Stub(x, TileZ(5));
    StubUnit& attacker = Stub(x, TileZ(1), !c.attackerIsEnemy);
    // Pools are found by side and name, so the unit with other props goes under a name of its own.
    BattleUnit& unit = Place(true, x, TileZ(0), props, c.onlyStructures ? "Siege" : "Grunt");
    x += 1;
    unit.SetTargetUnit(UnitHandle(&far), false);
    unit.SetHasRaycastTarget(c.hasRaycastTarget);
    unit.GetHit(UnitHandle(&attacker), 1);
    EXPECT_EQ(unit.Target().Get(), c.retaliates ? static_cast<IMapUnit*>(&attacker) : &far);
    // Striking back gives up the ray target. The flag therefore survives only in the last two
    // rows; the second row never had it.
    EXPECT_EQ(unit.HasRaycastTarget(), c.hasRaycastTarget && !c.retaliates);
  }
}

TEST_F(BattleUnitAttack, EngagesAnEnemyThatWalksIntoItsViewWhileFollowingARayTarget) {
  StubUnit& far = Stub(0, TileZ(5));
  BattleUnit& unit = Place(true, 0, TileZ(0));
  unit.SetTargetUnit(UnitHandle(&far), false);
  unit.SetHasRaycastTarget(true);
  // An enemy body (a plain collider, not a trigger) drops into the view sphere.
  StubUnit& passer = Stub(10, TileZ(0));
  auto& body = passer.gameObject().AddComponent<engine::SphereCollider>();
  body.setRadius(0.5f);
  h.Step(2);
  // At x = 10 the body is out of view, which shows that its mere presence does not draw the walker
  // away.
  EXPECT_EQ(unit.Target().Get(), &far);
  passer.transform().setPosition(unit.transform().position() + engine::Vector3{2, 0, 0});
  h.Step(2);
  EXPECT_EQ(unit.Target().Get(), &passer);
  EXPECT_FALSE(unit.HasRaycastTarget());
}

TEST_F(BattleUnitAttack, WalksToTheNearestAttackSpotOfABuilding) {
  StubBuilding& building = Building(4, false);
  BattleUnit& unit = Place(true, 0, TileZ(1));
  unit.SetTargetUnit(UnitHandle(&building), false);
  ASSERT_EQ(unit.CurrentState(), State::Follow);
  EXPECT_EQ(unit.TargetObject(), &building.gameObject());
  EXPECT_TRUE(unit.HasFoundRaycastTargetInSetTarget());
  // Spot 6 of 8 lies at -90 degrees: straight towards the walker.
  EXPECT_EQ(unit.Destination(), building.points[6].Get());
  StepUntilAttacking(unit);
  ASSERT_TRUE(h.StepUntil([&] { return !building.hits.empty(); }, 128));
  EXPECT_FLOAT_EQ(building.hits[0], 10);
}

TEST_F(BattleUnitAttack, EquallyNearSpotsGoToTheFirstListed) {
  StubBuilding& building = Building(4, false, 0);
  // Mirrored across x = 0, where the walker stands, so both spots are equally far. The one at x =
  // 2 is listed first and has to win.
  for (float x : {2.f, -2.f}) {
    engine::Object& p = h.world().CreateObject("Point");
    p.transform().setPosition({x, 1.05f, TileZ(4)});
    building.points.emplace_back(&p);
  }
  BattleUnit& unit = Place(true, 0, TileZ(1));
  unit.SetTargetUnit(UnitHandle(&building), false);
  EXPECT_EQ(unit.Destination(), building.points[0].Get());
}

TEST_F(BattleUnitAttack, BuildingWithoutSpotsLeavesItFollowingNothing) {
  StubBuilding& building = Building(4, false, 0);
  BattleUnit& unit = Place(true, 0, TileZ(1));
  engine::Vector3 at = unit.transform().position();
  unit.SetTargetUnit(UnitHandle(&building), false);
  StepSeconds(2);
  // Without a spot there is no destination, yet the unit does not fall back to idle: it stays in
  // Follow and stands still.
  EXPECT_EQ(unit.CurrentState(), State::Follow);
  EXPECT_EQ(unit.Destination(), nullptr);
  EXPECT_LT(engine::Vector3::Distance(unit.transform().position(), at), 0.01f);
  EXPECT_TRUE(building.hits.empty());
}

TEST_F(BattleUnitAttack, WalledInBuildingIsAttackedThroughItsNearestWall) {
  // The player's building on tile 1: its walls cut the opponent's graph all around it.
  StubBuilding& building = Building(1, true);
  Tile(1).AddStructureToGraph(true);
  StepSeconds(1);
  // The lists are indexed further down, so an empty one has to end the test here.
  ASSERT_FALSE(Tile(1).WallInstances.empty());
  BattleUnit& unit = Place(false, 0, TileZ(4));
  unit.SetTargetUnit(UnitHandle(&building), false);
  ASSERT_EQ(unit.CurrentState(), State::Follow);
  int wall = unit.SelectedTargetWallIndex();
  ASSERT_TRUE(Tile(1).DoesHaveWalls[static_cast<size_t>(wall)]);
  EXPECT_EQ(unit.TargetObject(), Tile(1).WallInstances[static_cast<size_t>(wall)].Get());
  // While the unit goes for a wall its target handle is empty; only TargetStructureUnit still
  // remembers the building behind it.
  EXPECT_EQ(unit.Target().Get(), nullptr);
  EXPECT_EQ(unit.TargetStructureUnit.Get(), &building.gameObject());
  // The wall facing the walker (+z side of the tile) is the nearest.
  EXPECT_GT(unit.TargetObject()->transform().position().z, TileZ(1));
  // Two strikes of 10 break a 15-health wall; the strike after that finds it gone.
  ASSERT_TRUE(h.StepUntil([&] { return !Tile(1).DoesHaveWalls[static_cast<size_t>(wall)]; }, h.FramesFor(12)));
  ASSERT_TRUE(h.StepUntil([&] { return unit.CurrentState() == State::Idle; }, h.FramesFor(3)));
  // Damage dealt to the wall is not passed on to the building.
  EXPECT_TRUE(building.hits.empty());
}

// Walls listed on a tile by hand: no cut on any graph, so the building stays in reach.
void ListWalls(BattlefieldFixture& f, HexNodeBehaviour& tile) {
  tile.WallInstances.clear();
  tile.DoesHaveWalls.clear();
  tile.WallHealths.clear();
  // The three lists share the edge number as their index, so every pass has to add to all of them.
  for (int j = 0; j < 6; ++j) {
    engine::Object& wall = f.h.world().CreateObject("Wall_" + std::to_string(j));
    engine::Vector3 mid = tile.EdgeMidpoint(j);
    wall.transform().setPosition({mid.x, 1.05f, mid.z});
    tile.WallInstances.emplace_back(&wall);
    tile.DoesHaveWalls.push_back(true);
    tile.WallHealths.push_back(HexNodeBehaviour::_wallHealth);
  }
}

TEST_F(BattleUnitAttack, MeleeUnitFarAlongItsPathGoesForAWallAndOneWithoutAPathForASpot) {
  StubBuilding& building = Building(4, false);
  ListWalls(*this, Tile(4));
  StubUnit& far = Stub(2, TileZ(5));
  BattleUnit& walking = Place(true, -1.5f, TileZ(0));
  walking.SetTargetUnit(UnitHandle(&far), false);
  // The choice depends on the path the walker has when the building is handed over, so the search
  // must have finished first. A remaining distance above kMaxPathToBuilding is what turns it to a
  // wall.
  ASSERT_TRUE(h.StepUntil([&] { return walking.FollowerAgent()->hasPath(); }, 16));
  ASSERT_GT(walking.FollowerAgent()->remainingDistance(), BattleUnit::kMaxPathToBuilding);
  walking.SetTargetUnit(UnitHandle(&building), false);
  EXPECT_EQ(walking.TargetStructureUnit.Get(), &building.gameObject());
  // Edge 1 faces -z, towards the walker.
  EXPECT_EQ(walking.SelectedTargetWallIndex(), 1);
  EXPECT_EQ(walking.TargetObject(), Tile(4).WallInstances[1].Get());

  BattleUnit& standing = Place(true, 1.5f, TileZ(0));
  // Without a path there is no remaining distance to judge by, so this unit goes for a spot
  // although the same walls stand.
  ASSERT_FALSE(standing.FollowerAgent()->hasPath());
  standing.SetTargetUnit(UnitHandle(&building), false);
  EXPECT_EQ(standing.TargetObject(), &building.gameObject());
  EXPECT_EQ(standing.Destination(), building.points[6].Get());
}

TEST_F(BattleUnitAttack, EquallyNearWallsGoToTheHigherEdge) {
  StubBuilding& building = Building(4, false);
  ListWalls(*this, Tile(4));
  // Only two walls stand, mirrored across the walker's line.
  for (size_t j = 0; j < 6; ++j) Tile(4).DoesHaveWalls[j] = j == 0 || j == 2;
  // Moved off their edges by hand so that the distances match exactly: both walls are 2.25 to the
  // side and 1.3 before the tile's centre.
  Tile(4).WallInstances[0]->transform().setPosition({2.25f, 1.05f, TileZ(4) - 1.3f});
  Tile(4).WallInstances[2]->transform().setPosition({-2.25f, 1.05f, TileZ(4) - 1.3f});
  StubUnit& far = Stub(0, TileZ(5));
  BattleUnit& unit = Place(true, 0, TileZ(0));
  unit.SetTargetUnit(UnitHandle(&far), false);
  ASSERT_TRUE(h.StepUntil([&] { return unit.FollowerAgent()->hasPath(); }, 16));
  unit.SetTargetUnit(UnitHandle(&building), false);
  // Among equally near walls the later index wins, the reverse of attack spots, where the first
  // one listed is kept.
  EXPECT_EQ(unit.SelectedTargetWallIndex(), 2);
  EXPECT_EQ(unit.TargetObject(), Tile(4).WallInstances[2].Get());
}

TEST_F(BattleUnitAttack, BuildingHandedOverWhileAPathIsPendingIsPassedOver) {
  StubBuilding& first = Building(4, false);
  StubBuilding& second = Building(5, false);
  // One search a frame: of three walkers asking at once, the last still waits a frame later.
  graph->PathFinder().setMaxPathsPerFrame(1);
  std::vector<BattleUnit*> units;
  for (float x : {-1.5f, 0.f, 1.5f}) units.push_back(&Place(true, x, TileZ(0)));
  for (BattleUnit* u : units) u->SetTargetUnit(UnitHandle(&first), false);
  h.Step();
  BattleUnit& unit = *units.back();
  ASSERT_TRUE(unit.FollowerAgent()->pathPending());
  // Raised beforehand to show that a call which leaves the target alone still clears this flag.
  unit.SetShouldSkipInTargetFindingManager(true);
  unit.SetTargetUnit(UnitHandle(&second), false);
  EXPECT_EQ(unit.TargetObject(), &first.gameObject());
  EXPECT_FALSE(unit.ShouldSkipInTargetFindingManager());
}

BattleUnitProps Slinger() {
  BattleUnitProps p = BattlefieldFixture::Melee();
  p.Name = "Slinger";
  p.IsRanged = true;
  // A reach of 6 covers the stub placed 5 away in the tests below.
  p.StopDistance = 6;
  p.ProjectileAssetReference = "Stone";
  return p;
}

TEST_F(BattleUnitAttack, RangedUnitHitsItsTargetThroughAPooledProjectile) {
  Pool(true, "Slinger", Slinger());
  projectilePool->Init();
  StubUnit& target = Stub(0, TileZ(1) + 5);
  BattleUnit& unit = Place(true, 0, TileZ(1), Slinger(), "Slinger");
  int ready = projectilePool->ReadyCount("Stone");
  unit.SetTargetUnit(UnitHandle(&target), false);
  StepUntilAttacking(unit);
  // A shorter queue is the sign that a projectile has been taken for the shot.
  ASSERT_TRUE(h.StepUntil([&] { return projectilePool->ReadyCount("Stone") < ready; }, 64));
  // Launching deals no damage yet; the hit comes when the projectile arrives.
  EXPECT_TRUE(target.hits.empty());
  // In flight for about 5 units at 12 a second, then back in its queue.
  ASSERT_TRUE(h.StepUntil([&] { return !target.hits.empty(); }, 64));
  EXPECT_FLOAT_EQ(target.hits[0], 10);
  h.Step();
  EXPECT_EQ(projectilePool->ReadyCount("Stone"), ready);
}

TEST_F(BattleUnitAttack, RangedUnitShootsAtABuildingOrItsWallAsItsCoinFell) {
  StubBuilding& building = Building(1, true);
  Tile(1).AddStructureToGraph(true);
  StepSeconds(1);
  bool sawWall = false, sawBuilding = false;
  // Whether a ranged unit goes for the wall differs from unit to unit, so up to 12 are placed
  // until both kinds have turned up.
  for (int i = 0; i < 12 && !(sawWall && sawBuilding); ++i) {
    BattleUnit& unit = Place(false, -2 + 0.4f * static_cast<float>(i), TileZ(4), Slinger(), "Slinger");
    // Read before the target is handed over, so the expectation rests on the unit's own choice and
    // not on the outcome.
    bool wall = unit.IsGoingToAttackWall();
    unit.SetTargetUnit(UnitHandle(&building), false);
    ASSERT_EQ(unit.CurrentState(), State::Follow);
    EXPECT_TRUE(unit.HasFoundRaycastTargetInSetTarget());
    if (wall) {
      // Walled in: no way to the building on the opponent's graph, so the nearest wall.
      sawWall = true;
      EXPECT_EQ(unit.TargetObject(),
                Tile(1).WallInstances[static_cast<size_t>(unit.SelectedTargetWallIndex())].Get());
    } else {
      sawBuilding = true;
      EXPECT_EQ(unit.TargetObject(), &building.gameObject());
      // Being walled in does not turn this unit away from the building. Spot 2 lies on the +z
      // side, facing tile 4, where the units stand.
      EXPECT_EQ(unit.Destination(), building.points[2].Get());
    }
  }
  EXPECT_TRUE(sawWall);
  EXPECT_TRUE(sawBuilding);
}

TEST_F(BattleUnitAttack, RangedUnitWithAKeyThePoolLacksLosesTheShotAndCarriesOn) {
  BattleUnitProps props = Slinger();
  props.ProjectileAssetReference = "Nothing";
  StubUnit& target = Stub(0, TileZ(1) + 5);
  BattleUnit& unit = Place(true, 0, TileZ(1), props, "Misfit");
  projectilePool->Init();
  unit.SetTargetUnit(UnitHandle(&target), false);
  StepUntilAttacking(unit);
  StepSeconds(2.5);
  EXPECT_TRUE(target.hits.empty());
  // A lost shot does not end the attack run. The error may be logged again at later strikes, hence
  // at least one.
  EXPECT_EQ(unit.CurrentState(), State::Attack);
  EXPECT_GE(h.log().Count(engine::LogLevel::Error, "Nothing"), 1);
}

TEST_F(BattleUnitAttack, MeleeAreaHitsHurtEveryEnemyAroundTheAttackerAndNoFriend) {
  BattleUnitProps props = Melee();
  props.CanAreaDamage = true;
  props.AreaRadius = 3;
  props.AreaDamage = 5;
  BattleUnit& target = Place(false, 0, TileZ(1) + 1.2f);
  // The bystander and the friend both stand 1.5 from the attacker, well inside the radius of 3, so
  // only their side can make the difference.
  BattleUnit& bystander = Place(false, 1.5f, TileZ(1));
  BattleUnit& friendly = Place(true, -1.5f, TileZ(1));
  BattleUnit& farAway = Place(false, 0, TileZ(4));
  BattleUnit& unit = Place(true, 0, TileZ(1), props, "Brute");
  unit.SetTargetUnit(UnitHandle(&target), false);
  StepUntilAttacking(unit);
  ASSERT_TRUE(h.StepUntil([&] { return target.CurrentHealth < 100; }, 64));
  // The struck target takes the direct hit and the area damage, 100 - 10 - 5 = 85, while the
  // bystander takes only the area's 5.
  EXPECT_FLOAT_EQ(target.CurrentHealth, 100 - 10 - 5);
  EXPECT_FLOAT_EQ(bystander.CurrentHealth, 95);
  EXPECT_FLOAT_EQ(friendly.CurrentHealth, 100);
  EXPECT_FLOAT_EQ(farAway.CurrentHealth, 100);
}

// A walker heading for a wall stops following as soon as that wall is no longer its target to
// reach, whichever way it went, and goes back to finding a target.
enum class WallLoss { Breaks, AnotherStandsThere, BuildingDestroyed };
// Adds a parameter to the attack fixture, so that the one test body runs once for every kind of
// loss.
struct WallLost : BattleUnitAttack, ::testing::WithParamInterface<WallLoss> {};

TEST_P(WallLost, SendsTheWalkerBackToFindingATarget) {
  StubBuilding& building = Building(4, false);
  ListWalls(*this, Tile(4));
  StubUnit& far = Stub(0, TileZ(5));
  BattleUnit& unit = Place(true, 0, TileZ(0));
  unit.SetTargetUnit(UnitHandle(&far), false);
  ASSERT_TRUE(h.StepUntil([&] { return unit.FollowerAgent()->hasPath(); }, 16));
  unit.SetTargetUnit(UnitHandle(&building), false);
  ASSERT_EQ(unit.CurrentState(), State::Follow);
  const auto wall = static_cast<size_t>(unit.SelectedTargetWallIndex());
  ASSERT_EQ(unit.TargetObject(), Tile(4).WallInstances[wall].Get());
  // Each case changes something else the walker could check: the wall's flag and object, the
  // object listed in its slot, or the building behind it.
  switch (GetParam()) {
    case WallLoss::Breaks:
      Tile(4).DoesHaveWalls[wall] = false;
      h.world().Destroy(*Tile(4).WallInstances[wall].Get());
      break;
    case WallLoss::AnotherStandsThere:
      // The flag stays true and the old wall still exists, so the loss shows only when the slot's
      // object is compared with the one being walked to.
      Tile(4).WallInstances[wall] = &h.world().CreateObject("NewWall");
      break;
    case WallLoss::BuildingDestroyed:
      // Here the wall itself is untouched; only the building it belongs to is gone.
      building.state = State::Dead;
      building.gameObject().SetActive(false);
      break;
  }
  h.Step(2);
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_EQ(unit.TargetObject(), nullptr);
  EXPECT_EQ(unit.Destination(), nullptr);
}

// A new kind of loss needs a value here as well as a case in the switch, or it is never run.
INSTANTIATE_TEST_SUITE_P(Ways, WallLost,
                         ::testing::Values(WallLoss::Breaks, WallLoss::AnotherStandsThere, WallLoss::BuildingDestroyed));

TEST_F(BattleUnitAttack, NeitherAShotFromADeadShooterNorADyingBodyIsFoughtBack) {
  StubUnit& far = Stub(0, TileZ(5));
  StubUnit& shooter = Stub(0, TileZ(1));
  // Dead before its hit lands, as when a projectile outlives the one who shot it.
  shooter.state = State::Dead;
  BattleUnit& unit = Place(true, 0, TileZ(0));
  unit.SetTargetUnit(UnitHandle(&far), false);
  unit.SetHasRaycastTarget(true);
  unit.GetHit(UnitHandle(&shooter), 1);
  EXPECT_EQ(unit.Target().Get(), &far);
  EXPECT_TRUE(unit.HasRaycastTarget());

  StubUnit& body = Stub(10, TileZ(0));
  // Apart from this state the body enters the view just like the living passer-by in the earlier
  // test, so only being dead can keep the walker on its ray target.
  body.state = State::Dead;
  body.gameObject().AddComponent<engine::SphereCollider>().setRadius(0.5f);
  h.Step(2);
  body.transform().setPosition(unit.transform().position() + engine::Vector3{2, 0, 0});
  h.Step(2);
  EXPECT_EQ(unit.Target().Get(), &far);
  EXPECT_TRUE(unit.HasRaycastTarget());
}

}  // namespace
}  // namespace Quorvane::testing
