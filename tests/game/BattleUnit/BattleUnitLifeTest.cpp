/*
 * Follows battle units through their whole life: taken from a pool, placed, started, walking,
 * attacking, killed, parked again, and halted when the match ends. The tests place units through
 * the fixture and step the world by frames, since timers and movement advance with the frames.
 * They then compare the unit's state with its tile registration, its pool's count and the
 * fixture's `created` and `destroyed` lists. Several waits sit just under and just over a time set
 * in `Melee()`, so changing those numbers shifts what is proved here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BattlefieldFixture.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/pathfinding.h"
#include "engine/physics/physics.h"

namespace Quorvane::testing {
namespace {

using BattleUnitLife = BattlefieldFixture;

// Compares raw addresses and counts matches instead of stopping at the first, so a unit registered
// twice on the same tile gives 2 and fails the checks for exactly 1.
int ListedOn(const HexNodeBehaviour& tile, const BattleUnit& unit) {
  return static_cast<int>(
      std::count_if(tile.UnitsOnHex.begin(), tile.UnitsOnHex.end(), [&](const UnitHandle& u) { return u.Raw() == &unit; }));
}

TEST_F(BattleUnitLife, PlacedUnitIsAnnouncedRegisteredAndIdle) {
  BattleUnit& unit = Place(true, 0, TileZ(1));
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_TRUE(unit.IsPlayer());
  // Counting, rather than searching, also catches a unit that is announced twice. The fixture
  // emptied this list after the map opened, so only messages from this test are in it.
  EXPECT_EQ(std::count(created.begin(), created.end(), &unit), 1);
  EXPECT_EQ(unit.LastPlacedHexNode(), &Tile(1));
  EXPECT_EQ(ListedOn(Tile(1), unit), 1);
  EXPECT_TRUE(unit.IsAgentActivated());
  EXPECT_TRUE(unit.FollowerAgent()->enabled());
  EXPECT_TRUE(unit.TriggerSphere()->enabled());
  EXPECT_FLOAT_EQ(unit.CurrentHealth, 100);
  EXPECT_EQ(unit.gameObject().layer(), engine::Layers::NameToLayer("PlayerBattleUnit"));
  // The mask decides which graph the agent may walk on, so a unit of the player's side has to
  // carry the player graph's mask.
  EXPECT_EQ(unit.FollowerAgent()->graphMask, graph->PathFinder().MaskOf(MapNavigation::PlayerGraph));
}

TEST_F(BattleUnitLife, TargetFindingRayAtUnitHeightMeetsAPlacedUnitButTheTileRayPassesUnits) {
  BattleUnit& enemy = Place(false, 0, TileZ(4));
  BattleUnit& walker = Place(true, 0, TileZ(1));
  h.Step();
  engine::RaycastHit hit;
  auto& physics = h.world().Service<engine::Physics>();
  // The ray starts on tile 2, ahead of the walker on tile 1 and pointing away from it, so the
  // first thing it can meet is the enemy on tile 4. It runs at kY, the height at which units are
  // placed.
  ASSERT_TRUE(physics.Raycast({0, kY, TileZ(2)}, engine::Vector3::Forward(), hit, 999));
  EXPECT_EQ(&hit.collider->gameObject(), &enemy.gameObject());
  // Standing on each other's tile ray: the downward ray still finds the tile.
  enemy.SetActivatedPosition(walker.transform().position() + engine::Vector3{0.2f, 0, 0});
  h.Step();
  // Repeats the tile lookup now that the enemy stands 0.2 beside the walker. If that ray could hit
  // units, the enemy's collider might answer in place of the tile.
  walker.RaycastToHex();
  EXPECT_EQ(walker.LastPlacedHexNode(), &Tile(1));
}

TEST_F(BattleUnitLife, GeneratedUnitWaitsBeforeItShowsAndStartsAFrameLater) {
  Pool(false, "Grunt", Melee());
  // With immediate off, Place steps no frames, so the test sees the unit from the very start of
  // its wait.
  BattleUnit& unit = Place(false, 0, TileZ(4), Melee(), "Grunt", /*immediate=*/false);
  EXPECT_FALSE(unit.gameObject().activeSelf());
  int frames = 0;
  // The cap of 200 frames turns a unit that never shows into a failed comparison below instead of
  // an endless loop. At 1/64 s a frame, 51 frames give 0.797 s and 52 give 0.8125 s, so 52 is the
  // first count that reaches 0.8 s.
  while (!unit.gameObject().activeSelf() && frames < 200) {
    h.Step();
    ++frames;
  }
  // 0.8 s of 1/64 s frames: the wait ends in the frame where 0.8 s have gathered.
  EXPECT_EQ(frames, h.FramesFor(0.8));
  // Being visible and being started are separate steps: in this frame the object is active, but
  // the unit is not yet Idle and nobody has been told about it.
  EXPECT_EQ(unit.CurrentState(), State::InPool);
  EXPECT_TRUE(created.empty());
  h.Step();
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_EQ(created.size(), 1u);
}

TEST_F(BattleUnitLife, DraggedUnitIsActiveAtOnceAndStartsOneFrameLater) {
  Pool(true, "Grunt", Melee());
  BattleUnitPool* pool = UnitPools::FindBattleUnitPool(true, "Grunt");
  // Goes to the pool directly because Place steps two frames after an immediate placement, which
  // would hide the moment between activation and start.
  BattleUnit* unit = pool->GetBattleUnit(h.world().Find("PlayerUnits")->transform(), {}, {}, 0);
  unit->SetTeam(true);
  unit->SetActivatedPosition({0, kY, TileZ(1)});
  unit->PlaceUnit(true).Forget();
  EXPECT_TRUE(unit->gameObject().activeSelf());
  EXPECT_EQ(unit->CurrentState(), State::InPool);
  h.Step();
  EXPECT_EQ(unit->CurrentState(), State::Idle);
  EXPECT_EQ(created.size(), 1u);
}

TEST_F(BattleUnitLife, TargetFindingFlagsResetTwoSecondsAfterPlacementOnlyWhenIdleWithoutTarget) {
  BattleUnit& unit = Place(true, 0, TileZ(1));
  // Sets both flags by hand so that the later reset can be told apart from flags that were never
  // set.
  unit.SetHasRaycastTarget(true);
  unit.SetHasFoundRaycastTargetInSetTarget(true);
  StepSeconds(1.5);
  EXPECT_TRUE(unit.HasRaycastTarget());
  EXPECT_FALSE(unit.IsFoundTargetRightAfterSpawn());
  // Brings the total to 2.1 s, just past the two-second mark. The unit is still Idle and has no
  // target, which is the condition for the reset.
  StepSeconds(0.6);
  EXPECT_TRUE(unit.IsPassed2SecondsAfterSpawn());
  EXPECT_FALSE(unit.HasRaycastTarget());
  EXPECT_TRUE(unit.IsFoundTargetRightAfterSpawn());
  EXPECT_FALSE(unit.HasFoundRaycastTargetInSetTarget());
}

TEST_F(BattleUnitLife, FollowsTargetAlongItsGraphThenAttacks) {
  BattleUnit& enemy = Place(false, 0, TileZ(4));
  BattleUnit& unit = Place(true, 0, TileZ(1));
  // The switch to Follow happens inside this call; the three checks below run before another frame
  // is stepped.
  unit.SetTargetUnit(UnitHandle(&enemy), false);
  EXPECT_EQ(unit.CurrentState(), State::Follow);
  EXPECT_EQ(unit.Target().Get(), &enemy);
  EXPECT_EQ(unit.Destination(), &enemy.gameObject());
  float startZ = unit.transform().position().z;
  ASSERT_TRUE(h.StepUntil([&] { return unit.CurrentState() == State::Attack; }, h.FramesFor(10)));
  // The distance check alone would also pass for a unit that had attacked from its place, so this
  // proves that it really walked.
  EXPECT_GT(unit.transform().position().z, startZ + 5);
  engine::Vector3 a = unit.transform().position(), b = enemy.transform().position();
  // Distance is measured on the ground plane, leaving height out. The small margin absorbs
  // rounding around the stop distance of 1.5.
  EXPECT_LE(engine::Vector2::Distance({a.x, a.z}, {b.x, b.z}), Melee().StopDistance + 1e-3f);
  EXPECT_FALSE(unit.FollowerAgent()->canMove);
}

TEST_F(BattleUnitLife, CapturesEnemyTilesItWalksOverUnlessAnEnemyStandsThere) {
  // A guard on tile 3 keeps it; tile 4 has none and falls to the walker.
  BattleUnit& guard = Place(false, 1.5f, TileZ(3));
  // The walker crosses tiles 3 and 4 on its way to this enemy. The guard stands 1.5 to the side,
  // near enough to be registered on tile 3 but off the walker's line.
  BattleUnit& enemy = Place(false, 0, TileZ(5));
  BattleUnit& unit = Place(true, 0, TileZ(1));
  ASSERT_FALSE(Tile(3).IsPlayerNode);
  ASSERT_FALSE(Tile(4).IsPlayerNode);
  int playerTiles = graph->PlayerHexCount;
  unit.SetTargetUnit(UnitHandle(&enemy), false);
  // Registered on exactly one tile, the last one under it, at every step of the way.
  for (int frame = 0; frame < h.FramesFor(10) && unit.CurrentState() != State::Attack; ++frame) {
    h.Step();
    int listed = 0;
    // Sums over the whole strip, so both a stale entry left on an earlier tile and a gap between
    // leaving one tile and entering the next change the total from 1.
    for (int k = 0; k < kTiles; ++k) listed += ListedOn(Tile(k), unit);
    ASSERT_EQ(listed, 1);
    ASSERT_EQ(ListedOn(*unit.LastPlacedHexNode(), unit), 1);
  }
  ASSERT_EQ(unit.CurrentState(), State::Attack);
  EXPECT_FALSE(Tile(3).IsPlayerNode);
  EXPECT_TRUE(Tile(4).IsPlayerNode);
  EXPECT_FALSE(Tile(5).IsPlayerNode);
  // The walker stops 1.5 short of the enemy and is by then over tile 5. That tile stays with the
  // enemy, who stands on it, so being registered on a tile does not mean owning it.
  EXPECT_EQ(unit.LastPlacedHexNode(), &Tile(5));
  // The strip starts with three player tiles, 0 to 2. Only tile 4 changes hands, which makes four.
  EXPECT_EQ(graph->PlayerHexCount, playerTiles + 1);
  (void)guard;
}

TEST_F(BattleUnitLife, DeathAnnouncesOnceUnregistersAndReturnsToPoolAfterTheDyingTime) {
  BattleUnit& unit = Place(false, 0, TileZ(4));
  BattleUnitPool* pool = UnitPools::FindBattleUnitPool(false, "Grunt");
  // Read while the unit is out of the pool, so its return must raise the count by exactly one.
  int ready = pool->ReadyCount();
  unit.GetHit({}, 60);
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_FLOAT_EQ(unit.CurrentHealth, 40);
  // The first hit left 100 - 60 = 40, so this one takes more than remains. Death, the message and
  // the unregistering all happen within the call, as no frame is stepped before the checks.
  unit.GetHit({}, 60);
  EXPECT_EQ(unit.CurrentState(), State::Dead);
  EXPECT_EQ(DestroyedCount(&unit), 1);
  EXPECT_EQ(ListedOn(Tile(4), unit), 0);
  EXPECT_FALSE(unit.TriggerSphere()->enabled());
  EXPECT_FALSE(unit.FollowerAgent()->enabled());
  // Hit again while dying: no second death.
  unit.GetHit({}, 60);
  // The dying time is 1 s: after 0.9 s the unit must still be Dead, and after 1.1 s it must be
  // back in the pool. The extra hit above must not restart that time.
  StepSeconds(0.9);
  EXPECT_EQ(unit.CurrentState(), State::Dead);
  StepSeconds(0.2);
  EXPECT_EQ(unit.CurrentState(), State::InPool);
  EXPECT_EQ(DestroyedCount(&unit), 1);
  EXPECT_EQ(pool->ReadyCount(), ready + 1);
  EXPECT_FALSE(unit.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(unit.transform().position().y, BattleUnitPool::kParkHeight);
  // A late shot at the pooled unit neither kills it again nor brings it back.
  unit.GetHit({}, 500);
  // Longer than the dying time, so a second death started by the late shot would have had time to
  // return the unit again and raise the count.
  StepSeconds(1.5);
  EXPECT_EQ(DestroyedCount(&unit), 1);
  EXPECT_EQ(pool->ReadyCount(), ready + 1);
}

TEST_F(BattleUnitLife, TakenAgainItStartsWithFullHealthForItsNewLevel) {
  BattleUnit& unit = Place(false, 0, TileZ(4));
  unit.GetHit({}, 150);
  StepSeconds(1.2);
  ASSERT_EQ(unit.CurrentState(), State::InPool);
  BattleUnit& again = Place(false, 0, TileZ(4), Melee(), "Grunt", true, /*level=*/1);
  // The fixture's pools hold one unit, so the returned one is handed out again. Without this
  // identity the checks below would say nothing about leftovers from the first life.
  ASSERT_EQ(&again, &unit);
  EXPECT_EQ(again.CurrentState(), State::Idle);
  // Level 1 reads the second entry of Health in Melee(), 200, not the 100 of the first life.
  EXPECT_FLOAT_EQ(again.CurrentHealth, 200);
  EXPECT_FALSE(again.IsInCooldown());
  EXPECT_EQ(ListedOn(Tile(4), again), 1);
}

// Brings a unit into its attack run, ends the match, and checks that nothing moves or hits after.
void ExpectStopsAtMatchEnd(BattlefieldFixture& f, const std::function<void()>& endMatch) {
  BattleUnit& enemy = f.Place(false, 0, BattlefieldFixture::TileZ(3));
  BattleUnit& unit = f.Place(true, 0, BattlefieldFixture::TileZ(1));
  unit.SetTargetUnit(UnitHandle(&enemy), false);
  // A fatal assertion needs a function returning void, and it leaves only this helper, not the
  // test that called it. Nothing should therefore follow the helper call in a test that depends on
  // its success.
  ASSERT_TRUE(f.h.StepUntil([&] { return unit.CurrentState() == State::Attack; }, f.h.FramesFor(10)));
  // Attacks begin to hurt 0.25 s into the animation, so half a second is enough for a first hit.
  // The check below makes sure of it, since unchanged health would prove nothing if no hit had
  // ever landed.
  f.StepSeconds(0.5);
  float health = enemy.CurrentHealth;
  ASSERT_LT(health, 100);
  endMatch();
  EXPECT_TRUE(unit.IsGameEnded());
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_EQ(unit.Destination(), nullptr);
  EXPECT_FALSE(unit.FollowerAgent()->canMove);
  engine::Vector3 at = unit.transform().position();
  // At one hit a second, an attack still running would land further hits in this time and lower
  // the enemy's health.
  f.StepSeconds(3);
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_FLOAT_EQ(enemy.CurrentHealth, health);
  EXPECT_EQ(unit.transform().position(), at);
}

TEST_F(BattleUnitLife, StopsInItsAttackRunWhenTheMatchIsWon) {
  ExpectStopsAtMatchEnd(*this, [&] { Publish(GameWonEvent{}); });
}

TEST_F(BattleUnitLife, StopsInItsAttackRunWhenTheMatchIsLost) {
  ExpectStopsAtMatchEnd(*this, [&] { Publish(GameLostEvent{}); });
}

TEST_F(BattleUnitLife, WalkingUnitStopsWhereItIsAtMatchEnd) {
  BattleUnit& enemy = Place(false, 0, TileZ(5));
  BattleUnit& unit = Place(true, 0, TileZ(0));
  unit.SetTargetUnit(UnitHandle(&enemy), false);
  // At speed 4 the unit covers about 4 units in a second, well short of the enemy five tiles away,
  // so the match ends while it is still walking.
  StepSeconds(1);
  ASSERT_EQ(unit.CurrentState(), State::Follow);
  Publish(GameWonEvent{});
  engine::Vector3 at = unit.transform().position();
  StepSeconds(2);
  EXPECT_EQ(unit.transform().position(), at);
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  // Later targets change nothing: the state machine no longer runs.
  unit.SetTargetUnit(UnitHandle(&enemy), false);
  StepSeconds(2);
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_EQ(unit.transform().position(), at);
}

TEST_F(BattleUnitLife, DyingUnitStaysDeadThroughMatchEndAndReturnsOnce) {
  BattleUnit& unit = Place(true, 0, TileZ(1));
  // Takes exactly the 100 health the unit has, which also fixes the boundary: zero health means
  // dead.
  unit.GetHit({}, 100);
  ASSERT_EQ(unit.CurrentState(), State::Dead);
  // Ending the match sends a living unit to Idle. A dying one must be left alone, or it would lose
  // its way back to the pool.
  Publish(GameWonEvent{});
  EXPECT_EQ(unit.CurrentState(), State::Dead);
  StepSeconds(1.2);
  EXPECT_EQ(unit.CurrentState(), State::InPool);
  EXPECT_EQ(DestroyedCount(&unit), 1);
}

TEST_F(BattleUnitLife, HealthBarHidesTheDyingTimeAfterTheLastHit) {
  BattleUnit& unit = Place(true, 0, TileZ(1));
  HealthBar* bar = unit.HealthBar.Get();
  ASSERT_NE(bar, nullptr);
  unit.GetHit({}, 1);
  EXPECT_TRUE(bar->gameObject().activeSelf());
  StepSeconds(0.5);
  unit.GetHit({}, 1);
  // This is 1.4 s after the first hit but only 0.9 s after the second. The bar is still showing,
  // so each hit starts the 1 s wait afresh.
  StepSeconds(0.9);
  EXPECT_TRUE(bar->gameObject().activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(bar->gameObject().activeSelf());
  // Two hits of 1 leave 98 of 100 health. The fill can still be read after the bar is hidden.
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.98f);
}

TEST_F(BattleUnitLife, CardGettersAnswerFromItsData) {
  BattleUnitProps props = Melee();
  props.Cost = 3;
  props.CanAttackOnlyStructures = true;
  props.XOffset = 0.5f;
  BattleUnit& unit = Place(true, 0, TileZ(1), props, "Siege");
  // Name comes from the card data and Id from the template, which is why they differ here although
  // Place received only one id.
  EXPECT_EQ(unit.Name(), "Grunt");
  EXPECT_EQ(unit.Id(), "Siege");
  EXPECT_FLOAT_EQ(unit.Cost(), 3);
  EXPECT_FLOAT_EQ(unit.XOffset(), 0.5f);
  EXPECT_EQ(unit.Scale(), (engine::Vector3{1.3f, 1.3f, 1.3f}));
  EXPECT_EQ(unit.MaxLevel(), 1);
  EXPECT_FALSE(unit.IsStructure());
  EXPECT_TRUE(unit.CanAttackToOnlyStructures());
  EXPECT_EQ(unit.Target().Get(), nullptr);
}

TEST_F(BattleUnitLife, VerboseLinesOnlyWhenTheUnitAsksForThem) {
  BattleUnit& quiet = Place(true, 0, TileZ(1));
  StepSeconds(0.1);
  EXPECT_FALSE(h.log().Contains(quiet.gameObject().name()));
  BattleUnitProps props = Melee();
  BattleUnitPool& pool = Pool(true, "Chatty", props);
  BattleUnit* chatty = pool.GetBattleUnit(h.world().Find("PlayerUnits")->transform(), {}, {}, 0);
  // Has to come before PlaceUnit, because the first expected line is written while the unit
  // starts.
  chatty->SetCanShowLogs(true);
  chatty->SetTeam(true);
  chatty->SetActivatedPosition({1, kY, TileZ(1)});
  chatty->PlaceUnit(true).Forget();
  h.Step(2);
  const std::string& name = chatty->gameObject().name();
  EXPECT_TRUE(h.log().Contains(name + " has been ust spawned and not switches to idle state."));
  EXPECT_TRUE(h.log().Contains(name + " is in idle state with following values -> IsInCooldown(False), no _targetUnit, "
                                      "HasRaycastTarget(False), IsFoundTargetRightAfterSpawn(False)"));
}

TEST_F(BattleUnitLife, UnitWithoutTileBelowStaysUnregistered) {
  // x = 50 lies far outside the strip, whose bounds are -10 to 10, so the downward ray finds no
  // tile. The unit starts all the same.
  BattleUnit& unit = Place(true, 50, TileZ(1));
  EXPECT_EQ(unit.CurrentState(), State::Idle);
  EXPECT_EQ(unit.LastPlacedHexNode(), nullptr);
}

TEST_F(BattleUnitLife, ItsAnimatorPlaysInEveryLifeThePoolGivesIt) {
  // The second round gets the same two units back from their one-unit pools, so animator flags
  // left from the first death would show up here.
  for (int life = 0; life < 2; ++life) {
    SCOPED_TRACE(life);
    BattleUnit& unit = Place(true, 0, TileZ(0));
    BattleUnit& enemy = Place(false, 0, TileZ(5));
    auto* animator = unit.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->GetBool("isWalking")) << "placed, it rests";
    unit.SetTargetUnit(UnitHandle(&enemy), false);
    EXPECT_TRUE(animator->GetBool("isWalking"));
    unit.GetHit({}, 1000);
    EXPECT_TRUE(animator->GetBool("isDead"));
    // The enemy has to die as well, so that its pool also gives back the same unit in the next
    // round.
    enemy.GetHit({}, 1000);
    StepSeconds(1.1);
    ASSERT_FALSE(unit.gameObject().activeSelf()) << "back in its pool, to be the next one taken";
  }
}

}  // namespace
}  // namespace Quorvane::testing
