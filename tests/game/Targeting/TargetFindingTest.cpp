/*
 * Checks how units get their targets. The fixture wires a scope with the unit and match-end
 * events, and each published UnitCreateEvent puts a unit on its side's list in MapUnitsManager.
 * Each Tick then runs one TargetFindingManager pass over those lists, and FakeUnit records every
 * SetTargetUnit call in targetCalls and immediateCalls. The tests read these records together with
 * the skip and ray-target flags. A unit takes part only after its create event, and colliders must
 * be synced before a pass because fresh units cast a ray.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeUnit.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "Gameplay/Units/MapUnitsManager.h"
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using testing::FakeUnit;

class TargetFindingTest : public ::testing::Test {
 protected:
  // Order matters here. The brokers and the units instance are registered before Inject, so both
  // components can be given them, and the layer masks are set before any pass can cast. Both Start
  // calls are made by hand, the unit lists first and the finder after them.
  TargetFindingTest() {
    scope.RegisterBroker<Events::UnitCreateEvent>();
    scope.RegisterBroker<Events::UnitDestroyEvent>();
    scope.RegisterBroker<GameWonEvent>();
    scope.RegisterBroker<GameLostEvent>();
    engine::Object& o = h.world().CreateObject("Managers");
    units = &o.AddComponent<MapUnitsManager>();
    finder = &o.AddComponent<TargetFindingManager>();
    scope.RegisterInstance(*units);
    finder->_playerUnitLayer = engine::LayerMask::Of(playerLayer);
    finder->_aiUnitLayer = engine::LayerMask::Of(aiLayer);
    scope.resolver().Inject(o);
    units->Start();
    finder->Start();
  }

  // The side is given twice, as the layer for the ray masks and as SetIsPlayer for the lists, and
  // the two must agree. The event goes out last, so listeners see a unit that already has its
  // side, position and collider.
  FakeUnit& Add(bool isPlayer, engine::Vector3 at, const char* name = "Unit") {
    engine::Object& o = h.world().CreateObject(name);
    o.setLayer(isPlayer ? playerLayer : aiLayer);
    o.transform().setPosition(at);
    auto& unit = o.AddComponent<FakeUnit>();
    unit.SetIsPlayer(isPlayer);
    o.AddComponent<engine::SphereCollider>().setRadius(0.5f);
    scope.Resolve<engine::Broker<Events::UnitCreateEvent>>()->Publish({UnitHandle(&unit)});
    return unit;
  }
  // A unit that has had its first target: it goes straight to the nearest search.
  FakeUnit& AddSeasoned(bool isPlayer, engine::Vector3 at) {
    FakeUnit& u = Add(isPlayer, at);
    u.SetIsFoundTargetRightAfterSpawn(true);
    return u;
  }
  // Positions set through transforms reach the physics scene only when synced, so without this
  // step a ray could miss a unit that was just placed.
  void Tick() {
    h.world().Service<engine::Physics>().SyncTransforms();
    finder->Tick();
  }

  engine::testing::Harness h;
  engine::Scope scope{nullptr, &h.world()};
  MapUnitsManager* units = nullptr;
  TargetFindingManager* finder = nullptr;
  int playerLayer = 8;
  int aiLayer = 9;
};

// With no opponent the pass must end before the attacker is touched: no target is handed over and
// no cool-off starts, so the unit can search as soon as an enemy appears.
TEST_F(TargetFindingTest, NothingIsHandedOutWhileOneSideHasNoUnit) {
  FakeUnit& lone = AddSeasoned(true, {0, 1.05f, 0});
  Tick();
  EXPECT_TRUE(lone.targetCalls.empty());
  EXPECT_FALSE(lone.ShouldSkipInTargetFindingManager());
}

// The unit at z = 10 lies on the walker's line of sight. The one at (3, 1) is off that line but
// only about 3.2 away, so the ray and the nearest search give different answers, and both show up
// in the recorded calls.
TEST_F(TargetFindingTest, FreshWalkerTakesTheRayTargetThenReAimsAtTheNearestAndIsLeftAlone) {
  FakeUnit& walker = Add(true, {0, 1.05f, 0});
  FakeUnit& ahead = Add(false, {0, 1.05f, 10});
  FakeUnit& nearer = Add(false, {3, 1.05f, 1});
  Tick();
  ASSERT_GE(walker.targetCalls.size(), 2u);
  EXPECT_EQ(walker.targetCalls[0].Get(), &ahead);
  EXPECT_TRUE(walker.immediateCalls[0]);
  EXPECT_TRUE(walker.HasRaycastTarget());
  EXPECT_EQ(walker.target.Get(), &nearer);
  EXPECT_FALSE(walker.immediateCalls.back());
  EXPECT_TRUE(walker.ShouldSkipInTargetFindingManager());

  const size_t calls = walker.targetCalls.size();
  // Half a second outlasts the cool-off, so only the ray-target flag can still hold the walker
  // back. Clearing that flag below is enough to let it search again.
  h.Step(h.FramesFor(0.5));
  Tick();
  EXPECT_EQ(walker.targetCalls.size(), calls) << "a ray target keeps the unit out of the search";
  walker.SetHasRaycastTarget(false);
  Tick();
  EXPECT_GT(walker.targetCalls.size(), calls);
}

// The walker at (2, 1) is about 2.2 away and the building 8, so a nearest search would have
// replaced the building. Exactly one call proves that no search followed the ray.
TEST_F(TargetFindingTest, RayTargetResolvedToABuildingSpotSkipsSearchAndCoolOff) {
  FakeUnit& walker = Add(true, {0, 1.05f, 0});
  walker.rayResolvesToSpot = true;
  FakeUnit& building = Add(false, {0, 1.05f, 8});
  building.isStructure = true;
  Add(false, {2, 1.05f, 1});
  Tick();
  ASSERT_EQ(walker.targetCalls.size(), 1u);
  EXPECT_EQ(walker.target.Get(), &building);
  EXPECT_FALSE(walker.ShouldSkipInTargetFindingManager());
}

TEST_F(TargetFindingTest, AttackerOfBuildingsOnlyNeverCastsAndSkipsWalkers) {
  // The breaker is fresh and a walker stands straight ahead at z = 2, so a ray would have hit it.
  // The empty call list shows that neither the ray nor the search offers it.
  FakeUnit& breaker = Add(true, {0, 1.05f, 0});
  breaker.onlyStructures = true;
  Add(false, {0, 1.05f, 2});
  Tick();
  EXPECT_TRUE(breaker.targetCalls.empty());
  EXPECT_TRUE(breaker.ShouldSkipInTargetFindingManager()) << "it still rests for its cool-off";

  h.Step(h.FramesFor(0.3));
  // The building is about 7.1 away and the walker still 2, so the building can win only because
  // walkers are filtered out.
  FakeUnit& building = Add(false, {5, 1.05f, 5});
  building.isStructure = true;
  Tick();
  ASSERT_EQ(breaker.targetCalls.size(), 1u);
  EXPECT_EQ(breaker.target.Get(), &building);
}

TEST_F(TargetFindingTest, NearestWinsAndTheFirstListedWinsATie) {
  // The tower stands 0.55 higher than the others, which adds the same amount for each candidate.
  // On the ground they are 4, 2 and 2 away in listed order, so the best goes from 4 to 2 and the
  // last one, only equal, is refused.
  FakeUnit& tower = AddSeasoned(true, {0, 1.6f, 0});
  tower.isStructure = true;
  Add(false, {4, 1.05f, 0});
  FakeUnit& first = Add(false, {0, 1.05f, 2});
  Add(false, {2, 1.05f, 0});
  Tick();
  EXPECT_EQ(tower.target.Get(), &first);
  // Each one nearer than all listed before it is handed over in turn; the tie hands nothing new.
  ASSERT_EQ(tower.targetCalls.size(), 2u);
  EXPECT_EQ(tower.targetCalls[0].Get()->Transform().position().x, 4);
}

TEST_F(TargetFindingTest, CoolOffKeepsTheAttackerOutUntilItEnds) {
  FakeUnit& walker = AddSeasoned(true, {0, 1.05f, 0});
  Add(false, {1, 1.05f, 1});
  Tick();
  ASSERT_EQ(walker.targetCalls.size(), 1u);
  // The cool-off ends somewhere between 0.2 and 0.3 seconds: the tick after 0.2 adds no call, and
  // the one 0.1 later does.
  h.Step(h.FramesFor(0.2));
  Tick();
  EXPECT_EQ(walker.targetCalls.size(), 1u);
  h.Step(h.FramesFor(0.1));
  Tick();
  EXPECT_EQ(walker.targetCalls.size(), 2u);
}

TEST_F(TargetFindingTest, PlayerSideIsHandledFirst) {
  FakeUnit& p = AddSeasoned(true, {0, 1.05f, 0});
  FakeUnit& a = AddSeasoned(false, {0, 1.05f, 3});
  // The player's attacker hands its target over before the opponent's pass runs.
  bool playerDoneFirst = false;
  a.Placed().AddListener([] {});
  // Looks at the player's unit at the very moment the probe is given a target, which a check after
  // the tick could not tell. Both pointers are unset at first and must be filled in before the
  // pass runs.
  struct Probe : FakeUnit {
    bool* flag;
    FakeUnit* other;
    void SetTargetUnit(UnitHandle t, bool immediately) override {
      *flag = !other->targetCalls.empty();
      FakeUnit::SetTargetUnit(t, immediately);
    }
  };
  // Built by hand because Add creates plain FakeUnits. It needs no layer or collider: the player's
  // unit is seasoned and finds targets through the lists, not by a ray.
  engine::Object& o = h.world().CreateObject("Probe");
  o.transform().setPosition({0, 1.05f, 6});
  auto& probe = o.AddComponent<Probe>();
  probe.SetIsPlayer(false);
  probe.SetIsFoundTargetRightAfterSpawn(true);
  probe.flag = &playerDoneFirst;
  probe.other = &p;
  scope.Resolve<engine::Broker<Events::UnitCreateEvent>>()->Publish({UnitHandle(&probe)});
  Tick();
  EXPECT_EQ(p.target.Get(), &a);
  EXPECT_EQ(a.target.Get(), &p);
  EXPECT_TRUE(playerDoneFirst);
}

TEST_F(TargetFindingTest, MatchEndStopsTargetFindingForGood) {
  FakeUnit& walker = AddSeasoned(true, {0, 1.05f, 0});
  Add(false, {1, 1.05f, 1});
  // An enemy stands about 1.4 away and would be taken at once, so the empty call list comes from
  // the match end alone.
  scope.Resolve<engine::Broker<GameLostEvent>>()->Publish({});
  Tick();
  EXPECT_TRUE(walker.targetCalls.empty());
  EXPECT_TRUE(finder->IsGameEnd());
}

TEST_F(TargetFindingTest, DestroyedUnitLeavesItsListAndUnlistedOnesChangeNothing) {
  FakeUnit& a = Add(false, {0, 1.05f, 0});
  FakeUnit& b = Add(false, {1, 1.05f, 0});
  std::vector<int> removed;
  units->AiUnitRemove.AddListener([&](int i) { removed.push_back(i); });
  auto& destroyed = *scope.Resolve<engine::Broker<Events::UnitDestroyEvent>>();

  engine::Object& stranger = h.world().CreateObject("Stranger");
  auto& unlisted = stranger.AddComponent<FakeUnit>();
  unlisted.SetIsPlayer(false);
  // This unit never had a create event, so its removal must neither announce an index nor take out
  // someone else's entry.
  destroyed.Publish({UnitHandle(&unlisted)});
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(units->AiUnits().size(), 2u);

  destroyed.Publish({UnitHandle(&a)});
  // The listener gets the index the unit held before it was removed. Here a was at 0, and b moves
  // down into that place.
  EXPECT_EQ(removed, std::vector<int>{0});
  ASSERT_EQ(units->AiUnits().size(), 1u);
  EXPECT_EQ(units->AiUnits()[0].Get(), &b);
  // The transforms list runs parallel to the unit list, so both must drop the same index or later
  // lookups would pair the wrong entries.
  ASSERT_EQ(units->AIUnitsTransforms.size(), 1u);
  EXPECT_EQ(units->AIUnitsTransforms[0].Get(), &b.gameObject());
}

TEST_F(TargetFindingTest, DebugPassListsWhoTargetsUnitsThatLog) {
  finder->ShowAllTargetsDebugging = true;
  FakeUnit& walker = AddSeasoned(true, {0, 1.05f, 0});
  FakeUnit& watched = AddSeasoned(false, {0, 1.05f, 2});
  watched.SetCanShowLogs(true);
  watched.SetWhoIsTargetingMe({engine::Handle<engine::Object>(&watched.gameObject())});  // stale from an earlier frame
  Tick();
  // One entry means the list was rebuilt in this pass; appending would have kept the stale one as
  // well. The walker is targeted by the watched unit too, but it does not log, so its own list
  // stays empty.
  ASSERT_EQ(watched.WhoIsTargetingMe().size(), 1u);
  EXPECT_EQ(watched.WhoIsTargetingMe()[0].Get(), &walker.gameObject());
  EXPECT_TRUE(walker.WhoIsTargetingMe().empty()) << "only targets that log are filled";
  EXPECT_TRUE(h.log().Contains("Unit found a target Unit!"));
}

TEST_F(TargetFindingTest, UnitThatLeftWithoutAnnouncingItIsSkipped) {
  FakeUnit& walker = AddSeasoned(true, {0, 1.05f, 0});
  FakeUnit& gone = Add(false, {1, 1.05f, 1});
  FakeUnit& other = Add(false, {5, 1.05f, 5});
  // The unit stays listed and is the nearer one, about 1.4 away against 7.1, so only the changed
  // life serial can rule it out.
  gone.gameObject().BumpLifeSerial();  // returned to a pool without its message
  Tick();
  EXPECT_EQ(walker.target.Get(), &other);
}

TEST_F(TargetFindingTest, AUnitAnnouncedTwiceIsListedOnce) {
  FakeUnit& unit = Add(true, {0, 1.05f, 0});
  scope.Resolve<engine::Broker<Events::UnitCreateEvent>>()->Publish({UnitHandle(&unit)});
  EXPECT_EQ(units->PlayerUnits().size(), 1u);
  EXPECT_EQ(units->PlayerUnitsTransforms.size(), 1u);
}

TEST_F(TargetFindingTest, AnOwnSideUnitAheadIsNoRayHitWhateverTheMaskLetsThrough) {
  // The masks let every layer through, the walker's own side included.
  finder->_playerUnitLayer = engine::LayerMask{};
  FakeUnit& walker = Add(true, {0, 1.05f, 0});
  FakeUnit& friendAhead = Add(true, {0, 1.05f, 4});
  friendAhead.isStructure = true;
  // Off the walker's straight line and about 20.9 away, so only the list search can find it. The
  // friend at z = 4 is the sole unit the ray could meet.
  FakeUnit& enemy = Add(false, {6, 1.05f, 20});
  Tick();
  ASSERT_FALSE(walker.targetCalls.empty());
  EXPECT_NE(walker.targetCalls[0].Get(), &friendAhead);
  EXPECT_FALSE(walker.HasRaycastTarget());
  EXPECT_EQ(walker.target.Get(), &enemy) << "it falls back on the nearest enemy";
}

}  // namespace
}  // namespace Quorvane
