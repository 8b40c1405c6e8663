/*
 * Follows a shot through its life: taken from the pool, given a target and hit details, flown
 * straight or in an arc, landed, and put back in its queue. The fixture sets up one straight and
 * one arcing entry but leaves Init to the tests, so they can add entries or unit pools first.
 * FakeUnit records the damage it receives, which is how the tests see a hit. The area tests
 * explode a blast directly, and once through a shot.
 */
#include <gtest/gtest.h>

#include <string>

#include "../Targeting/FakeUnit.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitFactory.h"
#include "Gameplay/Units/BattleUnitPoolFactory.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/Projectiles/ArcProjectile.h"
#include "Gameplay/Units/Projectiles/AreaDamage.h"
#include "Gameplay/Units/Projectiles/Projectile.h"
#include "Gameplay/Units/Projectiles/ProjectileFactory.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using engine::Vector3;
using testing::FakeUnit;

ProjectileProps Straight(const std::string& id = "Arrow") {
  ProjectileProps p;
  p.Id = id;
  p.Speed = 8;
  return p;
}

// With speed 4 and arc height 2, a flight of 8 units takes 2 seconds and peaks 2 above its line.
ProjectileProps Arc(const std::string& id = "Stone") {
  ProjectileProps p;
  p.Id = id;
  p.Speed = 4;
  p.ArcHeight = 2;
  p.IsArc = true;
  return p;
}

class ProjectileTest : public ::testing::Test {
 protected:
  ProjectileTest() {
    // The projectile pool looks at the listed unit pools to decide what to make ahead, so
    // leftovers from another test would change its ready counts.
    UnitPools::Flush();
    parent = &h.world().CreateObject("ProjectilesParent");
    // The transform is handed to the factory as the parent under which projectiles are placed.
    scope.Register<ProjectileFactory>(parent->transform());
    scope.Register<BattleUnitFactory>();
    engine::Object& o = h.world().CreateObject("ProjectilePool");
    pool = &o.AddComponent<ProjectilePool>();
    pool->_entries = {{"Arrow", Projectile::MakeTemplate(Straight()), 3},
                      {"Stone", Projectile::MakeTemplate(Arc()), 3}};
    // The pool object was created by hand rather than by the scope, so its dependencies have to be
    // injected explicitly.
    scope.resolver().Inject(o);
  }
  ~ProjectileTest() override { UnitPools::Flush(); }

  // Several colliders on one unit let a test check that a blast finding the same unit more than
  // once still hits it once.
  FakeUnit& Unit(bool isPlayer, Vector3 at, int colliders = 1) {
    engine::Object& o = h.world().CreateObject("Unit");
    o.transform().setPosition(at);
    auto& unit = o.AddComponent<FakeUnit>();
    unit.SetIsPlayer(isPlayer);
    for (int i = 0; i < colliders; ++i) o.AddComponent<engine::SphereCollider>().setRadius(0.5f);
    return unit;
  }
  // Fires with no shooter and no area damage. The target is passed twice: as an object to fly to
  // and as a handle to damage. The handle is tied to the target's present life, so the flight can
  // finish even when the hit no longer applies.
  Projectile& Shoot(const std::string& key, Vector3 from, FakeUnit& target, float damage = 5) {
    Projectile& p = pool->Get(key, from, {});
    p.SetTarget(UnitHandle(), target.gameObject(), false, nullptr, false);
    p.SetHitDetails(UnitHandle(&target), damage, 0, 0);
    return p;
  }

  engine::testing::Harness h;
  engine::Scope scope{nullptr, &h.world()};
  engine::Object* parent = nullptr;
  ProjectilePool* pool = nullptr;
};

TEST_F(ProjectileTest, KeyWithoutEntryRaisesTheOneGameError) {
  pool->Init();
  // Caught by hand instead of with EXPECT_THROW so that the message can be compared; FAIL covers
  // the case where nothing is thrown.
  try {
    pool->Get("Fireball", {}, {});
    FAIL() << "no error raised";
  } catch (const ProjectileKeyNotFound& e) {
    EXPECT_STREQ(e.what(), "ProjectilePool: no entry found for key 'Fireball'");
  }
  // TryGet meets the same missing key without throwing: it returns null and logs the message.
  EXPECT_EQ(pool->TryGet("Fireball", {}, {}), nullptr);
  EXPECT_TRUE(h.log().Contains("ProjectilePool: no entry found for key 'Fireball'"));
}

TEST_F(ProjectileTest, EntryWithoutKeyIsSkippedWithAWarning) {
  // Added beside the two good entries before Init, so the test also shows that skipping one entry
  // leaves the others working.
  pool->_entries.push_back({"", Projectile::MakeTemplate(Straight("")), 3});
  pool->Init();
  EXPECT_TRUE(h.log().Contains("Invalid ProjectileEntry: "));
  EXPECT_FALSE(pool->HasQueue(""));
  EXPECT_TRUE(pool->HasQueue("Arrow"));
}

TEST_F(ProjectileTest, KeysOfPooledUnitsAreMadeAheadOthersOnDemand) {
  // This unit pool has to exist before Init, which makes ahead only the keys that pooled units
  // use. Arrow is in use and gets its 3 copies; Stone is not and starts with none.
  BattleUnitPoolFactory units(scope.resolver(), {"Pool", [](engine::Object& r) {
                                                   r.AddComponent<BattleUnitPool>()._poolSize = 1;
                                                 }});
  units.Create(true, {"Archer", [](engine::Object& r) {
                        auto& u = r.AddComponent<BattleUnit>();
                        u._id = "Archer";
                        u._battleUnitProps.ProjectileAssetReference = "Arrow";
                      }});
  pool->Init();
  EXPECT_EQ(pool->ReadyCount("Arrow"), 3);
  EXPECT_EQ(pool->ReadyCount("Stone"), 0);

  Projectile& stone = pool->Get("Stone", {1, 2, 3}, {});
  EXPECT_EQ(stone.gameObject().name(), "Stone");
  EXPECT_TRUE(stone.gameObject().activeSelf());
  EXPECT_EQ(stone.transform().parent(), &parent->transform());
  EXPECT_EQ(stone.transform().position(), (Vector3{1, 2, 3}));
  engine::Handle<Projectile> inFlight(&stone);
  pool->Release(&stone);
  // Queued twice, the same projectile could be handed to two shooters at once.
  pool->Release(&stone);
  EXPECT_EQ(pool->ReadyCount("Stone"), 1) << "a second release is ignored";
  EXPECT_FALSE(inFlight);
  EXPECT_FALSE(stone.gameObject().activeSelf());
  EXPECT_EQ(&pool->Get("Stone", {}, {}), &stone);
}

TEST_F(ProjectileTest, StraightShotAimsAboveThePivotAndHitsOnArrival) {
  pool->Init();
  // The aim point is 0.5 above the pivot: 1.05 + 0.5 = 1.55. The shot starts at that height, so it
  // flies level and ends at (0, 1.55, 4).
  FakeUnit& target = Unit(false, {0, 1.05f, 4});
  Projectile& shot = Shoot("Arrow", {0, 1.55f, 0}, target);
  // Releasing the projectile ends this handle's life, while the plain reference can still read
  // where it landed.
  engine::Handle<Projectile> flying(&shot);
  h.StepUntil([&] { return !target.hits.empty(); }, 200);
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_FLOAT_EQ(target.hits[0], 5);
  EXPECT_EQ(shot.transform().position(), (Vector3{0, 1.55f, 4}));
  EXPECT_FALSE(flying) << "back in its pool";
  EXPECT_EQ(pool->ReadyCount("Arrow"), 1) << "made on demand (no pooled unit uses it), now waiting in its queue";
}

TEST_F(ProjectileTest, StraightShotAtATargetThatDiesStillLandsWhereItStoodAndHits) {
  pool->Init();
  FakeUnit& target = Unit(false, {0, 1.05f, 4});
  Projectile& shot = Shoot("Arrow", {0, 1.55f, 0}, target);
  // Lets the shot get under way before the target dies. The target is then moved, so a shot that
  // still followed it would land somewhere else.
  h.Step(4);
  target.state = State::Dead;
  target.transform().setPosition({6, 1.05f, 6});
  h.StepUntil([&] { return !target.hits.empty(); }, 200);
  // Being dead does not end the target's life serial, so the handle still resolves and the damage
  // arrives.
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(shot.transform().position(), (Vector3{0, 1.55f, 4}));
}

TEST_F(ProjectileTest, ShotAtAUnitTakenAgainFromItsPoolDoesNotHitItsNewLife) {
  pool->Init();
  FakeUnit& target = Unit(false, {0, 1.05f, 4});
  Shoot("Arrow", {0, 1.55f, 0}, target);
  h.Step(2);
  // Does to the target what a return to its pool and a new take would do: the object is the same,
  // but handles from before no longer resolve.
  target.gameObject().BumpLifeSerial();
  // Far more than the half second that 4 units at speed 8 take, so an empty hit list means the hit
  // was dropped, not that the shot is still flying.
  h.Step(100);
  EXPECT_TRUE(target.hits.empty());
  EXPECT_EQ(pool->ReadyCount("Arrow"), 1) << "still lands and goes back";
}

TEST_F(ProjectileTest, ArcRisesArcHeightAtHalfTimeAndLandsOnThePivot) {
  pool->Init();
  FakeUnit& target = Unit(false, {0, 1, 8});
  Projectile& shot = Shoot("Stone", {0, 1, 0}, target);  // 8 at speed 4: 2 s
  // 64 steps make one second, half of the flight. The shot should then be at z 4 and at height 1 +
  // 2 = 3.
  h.Step(64);
  EXPECT_NEAR(shot.transform().position().y, 1 + 2, 1e-3);
  EXPECT_NEAR(shot.transform().position().z, 4, 1e-3);
  engine::Transform& shadow = shot.transform().GetChild(0);
  EXPECT_EQ(shadow.gameObject().name(), "BlobShadow");
  // The shadow is a child of the shot but must not rise with it: it keeps its height of 1.05 and
  // follows only across the ground.
  EXPECT_EQ(shadow.position(), (Vector3{0, 1.05f, shot.transform().position().z}));
  h.StepUntil([&] { return !target.hits.empty(); }, 200);
  // An arc ends on the pivot itself, not 0.5 above it as a straight shot does.
  EXPECT_EQ(shot.transform().position(), (Vector3{0, 1, 8}));
}

TEST_F(ProjectileTest, ArcAtAnInactiveTargetFliesToItsLaunchPlace) {
  pool->Init();
  FakeUnit& target = Unit(false, {0, 1, 4});
  Projectile& shot = Shoot("Stone", {0, 1, 0}, target);
  h.Step(2);
  // The move and the deactivation happen between two steps, so the shot never meets the target
  // active at its new place. It must fall back to the place held at launch.
  target.transform().setPosition({3, 1, 9});
  target.gameObject().SetActive(false);
  h.StepUntil([&] { return !shot.gameObject().activeSelf(); }, 200);
  EXPECT_EQ(shot.transform().position(), (Vector3{0, 1, 4}));
}

class AreaDamageTest : public ProjectileTest {};

TEST_F(AreaDamageTest, EveryEnemyBodyIsHitOnceAndTheShootersSideAndGhostsAreSpared) {
  // Stands 1 from the blast's centre with three colliders, yet must take a single hit of 7.
  FakeUnit& enemy = Unit(true, {1, 1, 0}, 3);
  FakeUnit& friendly = Unit(false, {0, 1, 1});
  FakeUnit& far = Unit(true, {9, 1, 0});
  engine::Object& ghostObject = h.world().CreateObject("Ghost");
  ghostObject.transform().setPosition({-1, 1, 0});
  auto& ghost = ghostObject.AddComponent<StructureUnit>();
  ghost.SetIsPlayer(true);
  // It belongs to the enemy side and lies within the radius, so only this flag can spare it.
  ghost.IsGhost = true;
  ghost._structureUnitProps.Health = {10};
  ghostObject.AddComponent<engine::SphereCollider>().setRadius(0.5f);
  ghost.CurrentHealth = 10;
  // Objects were placed without stepping the world, so the collider positions have to be brought
  // up to date before the blast queries them.
  h.world().Service<engine::Physics>().SyncTransforms();

  // The last argument is the side that fires: false makes the player's units the enemies here.
  AreaDamage::Explode(h.world(), engine::LayerMask::All(), UnitHandle(), {0, 1, 0}, 7, 2, false);
  EXPECT_EQ(enemy.hits, std::vector<float>{7});
  EXPECT_TRUE(friendly.hits.empty());
  EXPECT_TRUE(far.hits.empty());
  EXPECT_FLOAT_EQ(ghost.CurrentHealth, 10);
}

TEST_F(AreaDamageTest, WallsStrictlyInsideTheRadiusOfAnEnemyTileAreHit) {
  engine::Object& tileObject = h.world().CreateObject("Tile");
  auto& tile = tileObject.AddComponent<HexNodeBehaviour>();
  tileObject.AddComponent<engine::SphereCollider>().setRadius(1);
  tile.IsPlayerNode = true;
  // The three wall lists run in parallel, one slot for each of the tile's six sides. The walls get
  // no collider of their own; the blast reaches them through their tile.
  tile.DoesHaveWalls.assign(6, false);
  tile.WallHealths.assign(6, 0);
  tile.WallInstances.assign(6, {});
  // With a radius of 2, the wall at 1.999 is hit and drops from 15 to 11, while the one exactly at
  // 2 is not.
  const float distances[] = {1.999f, 2.0f};
  for (int i = 0; i < 2; ++i) {
    engine::Object& wall = h.world().CreateObject("Wall");
    wall.transform().setPosition({distances[i], 0, 0});
    tile.DoesHaveWalls[i] = true;
    tile.WallHealths[i] = 15;
    tile.WallInstances[i] = &wall;
  }
  h.world().Service<engine::Physics>().SyncTransforms();
  AreaDamage::Explode(h.world(), engine::LayerMask::All(), UnitHandle(), {0, 0, 0}, 4, 2, false);
  EXPECT_FLOAT_EQ(tile.WallHealths[0], 11);
  EXPECT_FLOAT_EQ(tile.WallHealths[1], 15);

  // The same blast from the player's side, which owns this tile.
  AreaDamage::Explode(h.world(), engine::LayerMask::All(), UnitHandle(), {0, 0, 0}, 4, 2, true);
  EXPECT_FLOAT_EQ(tile.WallHealths[0], 11) << "own side's walls are spared";
}

TEST_F(AreaDamageTest, ShotExplodesOnArrivalEvenWhenItsShooterIsGone) {
  pool->Init();
  FakeUnit& target = Unit(true, {0, 1.05f, 3});
  FakeUnit& beside = Unit(true, {1, 1.05f, 3});
  engine::Object& shooter = h.world().CreateObject("Shooter");
  // The blast component lives on the shooter, so it is destroyed along with it while the shot is
  // still in the air.
  auto& blast = shooter.AddComponent<AreaDamage>();
  Projectile& shot = pool->Get("Arrow", {0, 1.55f, 0}, {});
  shot.SetTarget(UnitHandle(), target.gameObject(), true, &blast, false);
  shot.SetHitDetails(UnitHandle(&target), 5, 2, 2);
  h.world().Destroy(shooter);
  h.StepUntil([&] { return !target.hits.empty(); }, 200);
  // The area damage of 2 lands before the direct hit of 5, and both within the same step. The
  // neighbour, 1 unit away, takes only the area damage.
  EXPECT_EQ(target.hits, (std::vector<float>{2, 5}));
  EXPECT_EQ(beside.hits, std::vector<float>{2});
}

}  // namespace
}  // namespace Quorvane
