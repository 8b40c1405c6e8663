/*
 * Exercises the pools that make units ahead of a battle, hand them out and take them back, and the
 * static registry that finds a pool by side and id. A factory builds a pool object from one
 * template and the pool fills itself from the unit's template; the tests then move units between
 * their parked state under the pool and a parent in play. The registry outlives each test's world,
 * so the fixture empties it before and after every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitFactory.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/BattleUnitPoolFactory.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitFactory.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/StructureUnitPoolFactory.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/nav/nav_agent.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using engine::Vector3;

// The id is captured by value because the lambda runs later, once for each copy made. The
// template's own name stays "Knight" whatever the id, and copies made on demand take their name
// from it. Three health and damage entries cover levels 0 to 2, the highest these tests ask for.
engine::Template Walker(const std::string& id) {
  return {"Knight", [id](engine::Object& root) {
            root.AddComponent<engine::NavAgent>();
            auto& unit = root.AddComponent<BattleUnit>();
            unit._id = id;
            unit._battleUnitProps.Name = id;
            unit._battleUnitProps.Health = {10, 10, 10};
            unit._battleUnitProps.Damage = {1, 1, 1};
            unit._battleUnitProps.ProjectileAssetReference = "Arrow";
          }};
}

// Two entries per stat cover levels 0 and 1, at which the tests take buildings.
engine::Template Tower(const std::string& id) {
  return {"Tower", [id](engine::Object& root) {
            auto& unit = root.AddComponent<StructureUnit>();
            unit._id = id;
            unit._structureUnitProps.Health = {30, 30};
            unit._structureUnitProps.Damage = {2, 2};
          }};
}

// Size and log flag are set inside the template, so they are in place when the factory has the
// pool make its copies.
engine::Template PoolOfSize(int size, bool logs = false) {
  return {"BattleUnitPool", [size, logs](engine::Object& root) {
            auto& pool = root.AddComponent<BattleUnitPool>();
            pool._poolSize = size;
            pool.CanShowLogs = logs;
          }};
}

engine::Template StructurePoolOfSize(int size) {
  return {"StructureUnitPool", [size](engine::Object& root) { root.AddComponent<StructureUnitPool>()._poolSize = size; }};
}

class UnitPoolsTest : public ::testing::Test {
 protected:
  UnitPoolsTest() {
    // Pools listed by an earlier test would hold keys such as "PlayerKnight" and keep this test's
    // pools out of the registry.
    UnitPools::Flush();
    canvas = &h.world().CreateObject("HealthBarCanvas").AddComponent<HealthBarCanvas>();
    players = &h.world().CreateObject("PlayerUnits").AddComponent<PlayerUnitsParent>();
    ais = &h.world().CreateObject("AIUnits").AddComponent<AIUnitsParent>();
    // Every copy is expected to carry a health bar from the moment it is made, so the canvas is
    // registered before any pool exists.
    scope.RegisterInstance(*canvas);
    scope.Register<BattleUnitFactory>();
    scope.Register<StructureUnitFactory>();
  }
  ~UnitPoolsTest() override { UnitPools::Flush(); }

  // The factory is gone when this returns, but the pool lives on as an object of the world, so the
  // reference holds until that object is destroyed.
  BattleUnitPool& MakePool(bool isPlayer, int size, const std::string& id = "Knight", bool logs = false) {
    BattleUnitPoolFactory factory(scope.resolver(), PoolOfSize(size, logs));
    return *factory.Create(isPlayer, Walker(id));
  }

  engine::testing::Harness h;
  // Must be declared after the harness, whose world it takes: members are built in this order and
  // torn down in reverse.
  engine::Scope scope{nullptr, &h.world()};
  HealthBarCanvas* canvas = nullptr;
  PlayerUnitsParent* players = nullptr;
  AIUnitsParent* ais = nullptr;
};

TEST_F(UnitPoolsTest, PoolIsMadeInactiveParkedNamedAndListed) {
  BattleUnitPool& pool = MakePool(true, 3);
  EXPECT_EQ(pool.gameObject().name(), "Player_Knight");
  EXPECT_EQ(pool.Id, "Knight");
  EXPECT_EQ(pool.ReadyCount(), 3);
  ASSERT_EQ(pool.transform().childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    engine::Object& copy = pool.transform().GetChild(i).gameObject();
    EXPECT_EQ(copy.name(), "Player_Knight_" + std::to_string(i));
    EXPECT_FALSE(copy.activeSelf());
    // Waiting copies are both inactive and moved up to height 1000, and a returned unit goes back
    // to the same place.
    EXPECT_EQ(copy.transform().position(), (Vector3{0, 1000, 0}));
    EXPECT_TRUE(copy.GetComponent<BattleUnit>()->HealthBar);
  }
  EXPECT_EQ(UnitPools::FindBattleUnitPool(true, "Knight"), &pool);
  // The registry key joins side and id with no separator, unlike the object name "Player_Knight".
  EXPECT_EQ(UnitPools::BattleUnitPools.count("PlayerKnight"), 1u);
  // The key comes from the unit's projectile reference; a projectile pool uses it to decide what
  // to make ahead.
  EXPECT_EQ(pool.ProjectileKey(), "Arrow");
}

TEST_F(UnitPoolsTest, TakingPastThePoolSizeMakesOneOnDemandThatStays) {
  BattleUnitPool& pool = MakePool(false, 2);
  std::vector<BattleUnit*> taken;
  // The first two takes empty the queue of ready copies; the third finds none and has a new one
  // made.
  for (int i = 0; i < 3; ++i) taken.push_back(pool.GetBattleUnit(ais->transform(), {5, 0, 5}, {}, 2));
  ASSERT_NE(taken[2], nullptr);
  EXPECT_EQ(taken[2]->gameObject().name(), "Knight");  // the instantiation name
  EXPECT_EQ(pool.MadeCount(), 3);
  for (BattleUnit* u : taken) {
    EXPECT_EQ(u->transform().parent(), &ais->transform());
    // Units are handed out inactive and unable to move, so the caller decides when they enter
    // play.
    EXPECT_FALSE(u->gameObject().activeSelf());
    EXPECT_EQ(u->CurrentLevel(), 2);
    EXPECT_FALSE(u->GetComponent<engine::NavAgent>()->canMove);
    EXPECT_TRUE(u->HealthBar);
  }
  // A pre-made copy keeps its parked position until its caller places it.
  EXPECT_EQ(taken[0]->transform().position(), (Vector3{0, 1000, 0}));
  pool.ReturnBattleUnit(*taken[2]);
  // The extra unit joins the queue instead of being destroyed: one ready, three made, and the pool
  // has grown past its size of 2.
  EXPECT_EQ(pool.ReadyCount(), 1);
  EXPECT_EQ(pool.MadeCount(), 3);
}

TEST_F(UnitPoolsTest, ReturnedUnitsComeBackInReturnOrderAndTheirFormerLifeReadsAsGone) {
  BattleUnitPool& pool = MakePool(true, 2);
  BattleUnit* a = pool.GetBattleUnit(players->transform(), {}, {}, 0);
  BattleUnit* b = pool.GetBattleUnit(players->transform(), {}, {}, 0);
  // A handle remembers the life its object was in, so it can go stale while the raw pointer still
  // points at a living object.
  engine::Handle<IMapUnit> aInPlay(a);
  a->transform().setPosition({3, 1.05f, 3});
  // b goes back first and must come out first, which shows the queue is first in, first out.
  pool.ReturnBattleUnit(*b);
  pool.ReturnBattleUnit(*a);
  EXPECT_FALSE(aInPlay) << "a reference held during play must not reach the pooled copy";
  EXPECT_EQ(a->transform().parent(), &pool.transform());
  EXPECT_EQ(a->transform().position(), (Vector3{0, 1000, 0}));
  EXPECT_FALSE(a->gameObject().activeSelf());

  // Taken while the unit waits in the pool, to show that leaving the pool ends a life just as
  // returning does.
  engine::Handle<IMapUnit> bWaiting(b);
  EXPECT_EQ(pool.GetBattleUnit(players->transform(), {}, {}, 1), b);
  EXPECT_FALSE(bWaiting) << "taking starts a new life too";
  EXPECT_EQ(pool.GetBattleUnit(players->transform(), {}, {}, 1), a);
}

TEST_F(UnitPoolsTest, ReturningTwiceDoesNotHandTheUnitOutTwice) {
  BattleUnitPool& pool = MakePool(true, 1);
  BattleUnit* a = pool.GetBattleUnit(players->transform(), {}, {}, 0);
  pool.ReturnBattleUnit(*a);
  // If the second return were queued too, the next two takes would give the same unit to two
  // callers. The last take must therefore make a new one.
  pool.ReturnBattleUnit(*a);
  EXPECT_EQ(pool.ReadyCount(), 1);
  EXPECT_EQ(pool.GetBattleUnit(players->transform(), {}, {}, 0), a);
  EXPECT_NE(pool.GetBattleUnit(players->transform(), {}, {}, 0), a);
}

TEST_F(UnitPoolsTest, LoggingPoolNumbersItsCopies) {
  BattleUnitPool& pool = MakePool(true, 2, "Knight", true);
  // With logging on, a pre-made copy carries its index and then the running count of copies made.
  // One made on demand gets the count alone, so the third copy is "Knight_2".
  EXPECT_EQ(pool.transform().GetChild(0).gameObject().name(), "Player_Knight_0_0");
  EXPECT_EQ(pool.transform().GetChild(1).gameObject().name(), "Player_Knight_1_1");
  pool.GetBattleUnit(players->transform(), {}, {}, 0);
  pool.GetBattleUnit(players->transform(), {}, {}, 0);
  BattleUnit* extra = pool.GetBattleUnit(players->transform(), {}, {}, 0);
  EXPECT_EQ(extra->gameObject().name(), "Knight_2");
  EXPECT_TRUE(h.log().Contains("Creating Knight_2"));
  pool.ReturnBattleUnit(*extra);
  EXPECT_TRUE(h.log().Contains("Returned to pool Knight_2"));
}

TEST_F(UnitPoolsTest, SecondPoolForATakenKeyIsNotListedAndFlushEmptiesBoth) {
  BattleUnitPool& first = MakePool(true, 1);
  BattleUnitPool& second = MakePool(true, 1);
  EXPECT_EQ(UnitPools::FindBattleUnitPool(true, "Knight"), &first);
  // Losing the key only keeps the later pool out of the registry; it is still filled and usable
  // through its own reference.
  EXPECT_EQ(second.ReadyCount(), 1) << "the later pool keeps its copies";
  MakePool(false, 1);
  // Three pools were made but only two keys exist, one for each side.
  EXPECT_EQ(UnitPools::BattleUnitPools.size(), 2u);

  StructureUnitPoolFactory structures(scope.resolver(), StructurePoolOfSize(1));
  structures.Create(true, Tower("Tower"), 3);
  EXPECT_EQ(UnitPools::StructureUnitPools.size(), 1u);

  UnitPools::Flush();
  EXPECT_TRUE(UnitPools::BattleUnitPools.empty());
  EXPECT_TRUE(UnitPools::StructureUnitPools.empty());
  EXPECT_EQ(UnitPools::FindBattleUnitPool(true, "Knight"), nullptr);
}

TEST_F(UnitPoolsTest, PoolOfAnEndedBattleGivesWayWhenNotFlushed) {
  {
    // The inner block ends the reference's life, so nothing below can touch the destroyed pool.
    // The step lets the destruction finish before a new pool asks for the same key; the dead entry
    // must then be replaced, not treated as a duplicate.
    BattleUnitPool& old = MakePool(true, 1);
    h.world().Destroy(old.gameObject());
    h.Step();
  }
  BattleUnitPool& fresh = MakePool(true, 1);
  EXPECT_EQ(UnitPools::FindBattleUnitPool(true, "Knight"), &fresh);
}

TEST_F(UnitPoolsTest, BuildingIsTakenAtBuildingHeightAndParkedOnReturn) {
  StructureUnitPoolFactory factory(scope.resolver(), StructurePoolOfSize(2));
  StructureUnitPool& pool = *factory.Create(false, Tower("Tower"));
  EXPECT_EQ(pool.gameObject().name(), "AI_Tower");
  EXPECT_EQ(pool.transform().GetChild(1).gameObject().name(), "AI_Tower_1");
  const auto rotation = engine::Quaternion::Euler({0, 90, 0});
  StructureUnit* tower = pool.GetStructureUnit(ais->transform(), {4, 0, -2}, rotation, 1);
  ASSERT_NE(tower, nullptr);
  // The height passed in was 0; the pool sets buildings at 1.6 itself and keeps the caller's x and
  // z.
  EXPECT_EQ(tower->transform().position(), (Vector3{4, 1.6f, -2}));
  EXPECT_EQ(tower->transform().parent(), &ais->transform());
  EXPECT_EQ(tower->CurrentLevel(), 1);
  EXPECT_TRUE(tower->HealthBar);
  engine::Handle<IMapUnit> inPlay(tower);
  pool.ReturnStructureUnit(*tower);
  EXPECT_FALSE(inPlay);
  EXPECT_EQ(tower->transform().position(), (Vector3{0, 1000, 0}));
  EXPECT_FALSE(tower->gameObject().activeSelf());
  EXPECT_EQ(UnitPools::FindStructureUnitPool(false, "Tower"), &pool);

  // The returned tower and the untouched second copy serve these two takes, so the next one has to
  // make a third. It must get the same height of 1.6 although it never was parked.
  pool.GetStructureUnit(ais->transform(), {}, {}, 0);
  pool.GetStructureUnit(ais->transform(), {}, {}, 0);
  StructureUnit* extra = pool.GetStructureUnit(ais->transform(), {1, 0, 1}, {}, 0);
  EXPECT_EQ(extra->gameObject().name(), "Tower");
  EXPECT_EQ(extra->transform().position(), (Vector3{1, 1.6f, 1}));
  EXPECT_EQ(pool.MadeCount(), 3);
}

}  // namespace
}  // namespace Quorvane
