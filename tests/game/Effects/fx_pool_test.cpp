/*
 * Exercises the effect pool through its whole cycle: instances made up front, taken by Spawn,
 * returned once their particles have died, and added when none is idle. The fixture builds pools
 * from small burst effects with known lifetimes, so stepping the harness past a lifetime is what
 * brings an instance back. The last two tests leave the fixture and load pool data from files,
 * first the game's own and then deliberately broken ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Effects/UnitSpawnTrail.h"
#include "Gameplay/Units/UnitRoster.h"
#include "engine/core/object.h"
#include "engine/fx/particle_library.h"
#include "engine/fx/particle_system.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;

// A one-shot burst whose particles live `life` seconds.
engine::Template Burst(const std::string& name, float life = 0.2f) {
  engine::EffectDesc e;
  e.name = name;
  e.system.duration = 0.05f;
  e.system.looping = false;
  e.system.startLifetime = life;
  // With no steady emission, the five particles of the burst at time 0 are the whole effect. At
  // the default life they are dead after about 0.2 s, which is why tests wait 0.3 s or more before
  // expecting an instance back.
  e.system.rateOverTime = 0;
  e.system.bursts = {{0, 5}};
  return engine::MakeEffectTemplate(e);
}

class FxPoolTest : public ::testing::Test {
 protected:
  // Stores the new pool in the fixture's pointer, which Active and the tests read, so it has to
  // run before either uses the pool.
  FxPool& MakePool(std::vector<FxPool::PoolItem> items) {
    pool = &h.world().CreateObject("FxPool").AddComponent<FxPool>(std::move(items));
    return *pool;
  }
  // Counts active children of the pool by name prefix. Instances carry the name of their effect,
  // not their tag, so the two must match for the count to mean anything.
  int Active(const std::string& tag) const {
    int n = 0;
    for (engine::Transform* c : pool->transform().children())
      if (c->gameObject().name().find(tag) == 0 && c->gameObject().activeSelf()) ++n;
    return n;
  }
  engine::testing::Harness h;
  // The world owns the component; once the pool's object is destroyed this pointer must not be
  // used again.
  FxPool* pool = nullptr;
};

TEST_F(FxPoolTest, MakesEachEntryUpFrontInactive) {
  // A size of 0 still registers the tag, with nothing made yet, so the child count is 3 + 0 = 3.
  MakePool({{"Hit", Burst("Hit"), 3}, {"Dust", Burst("Dust"), 0}});
  EXPECT_EQ(pool->IdleCount("Hit"), 3);
  EXPECT_EQ(pool->MadeCount("Hit"), 3);
  EXPECT_TRUE(pool->HasPool("Dust"));
  EXPECT_EQ(pool->IdleCount("Dust"), 0);
  EXPECT_EQ(pool->transform().childCount(), 3);
  EXPECT_EQ(Active("Hit"), 0);
}

TEST_F(FxPoolTest, SpawnPlaysAnIdleInstanceAtThePlaceAndTakesItBackWhenItsParticlesDie) {
  MakePool({{"Hit", Burst("Hit"), 2}});
  Quaternion turn = Quaternion::Euler({0, 90, 0});
  engine::ParticleSystem* fx = pool->Spawn("Hit", {1, 2, 3}, turn);
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->gameObject().activeSelf());
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(pool->IdleCount("Hit"), 1);

  // The burst is still alive after two frames, so the instance must stay out of the idle list.
  h.Step(2);
  EXPECT_TRUE(fx->gameObject().activeSelf());
  EXPECT_EQ(pool->IdleCount("Hit"), 1);
  // Now the 0.2 s life has passed: the instance is switched off and the idle count goes from 1
  // back to 2.
  h.Step(h.FramesFor(0.3));
  EXPECT_FALSE(fx->gameObject().activeSelf());
  EXPECT_EQ(pool->IdleCount("Hit"), 2);
}

TEST_F(FxPoolTest, GrowsWhenMorePlayAtOnceThanAreIdleAndKeepsTheExtras) {
  MakePool({{"Hit", Burst("Hit"), 2}});
  std::set<engine::ParticleSystem*> playing;
  // The set drops duplicates, so a size of 5 proves that no instance was handed out twice while
  // still playing.
  for (int i = 0; i < 5; ++i) playing.insert(pool->Spawn("Hit", {}, Quaternion::Identity()));
  EXPECT_EQ(playing.size(), 5u);
  EXPECT_EQ(pool->MadeCount("Hit"), 5);
  EXPECT_EQ(pool->IdleCount("Hit"), 0);

  h.Step(h.FramesFor(0.5));
  EXPECT_EQ(pool->IdleCount("Hit"), 5);
  // The second round must hand out members of the first set; the made count staying at 5 confirms
  // that the three extras were kept for reuse.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(playing.count(pool->Spawn("Hit", {}, Quaternion::Identity())));
  EXPECT_EQ(pool->MadeCount("Hit"), 5);
}

TEST_F(FxPoolTest, UnknownTagWarnsAndGivesNothing) {
  MakePool({{"Hit", Burst("Hit"), 1}});
  EXPECT_EQ(pool->Spawn("Nope", {}, Quaternion::Identity()), nullptr);
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "[FxPool] No pool for tag: Nope"), 1);
}

TEST_F(FxPoolTest, ALaterEntryOfTheSameTagServesFirstAndTheFirstMakesNewOnes) {
  MakePool({{"Hit", Burst("First"), 1}, {"Hit", Burst("Second"), 1}});
  // Two entries of size 1 share the tag, yet one idle instance is counted. Spawning "Second" uses
  // it up, so the next spawn falls back on the effect of the first entry.
  EXPECT_EQ(pool->IdleCount("Hit"), 1);
  EXPECT_EQ(pool->Spawn("Hit", {}, Quaternion::Identity())->gameObject().name(), "Second");
  EXPECT_EQ(pool->Spawn("Hit", {}, Quaternion::Identity())->gameObject().name(), "First");
}

TEST_F(FxPoolTest, DestroyingThePoolEndsPendingReturnsWithoutTouchingInstances) {
  // A life of 1 s keeps both returns pending when the pool is destroyed one frame later. Stepping
  // another 1.5 s passes the moment they would have come due, and no error may be logged.
  MakePool({{"Hit", Burst("Hit", 1.0f), 2}});
  pool->Spawn("Hit", {}, Quaternion::Identity());
  pool->Spawn("Hit", {}, Quaternion::Identity());
  h.Step();
  h.world().Destroy(pool->gameObject());
  h.Step(h.FramesFor(1.5));
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(FxPoolTest, AnInstanceDestroyedFromOutsideIsSkipped) {
  MakePool({{"Hit", Burst("Hit"), 2}});
  engine::ParticleSystem* fx = pool->Spawn("Hit", {}, Quaternion::Identity());
  h.world().Destroy(fx->gameObject());
  h.Step(h.FramesFor(0.5));
  // The destroyed instance does not come back, so the idle count stays at 1 instead of rising to
  // 2.
  EXPECT_EQ(pool->IdleCount("Hit"), 1);
  EXPECT_NE(pool->Spawn("Hit", {}, Quaternion::Identity()), nullptr);
  // The spawn before took the last idle instance, so this one has to be made: 2 made up front + 1
  // = 3.
  EXPECT_NE(pool->Spawn("Hit", {}, Quaternion::Identity()), nullptr);
  EXPECT_EQ(pool->MadeCount("Hit"), 3);
}

// The game's own effect data.
TEST(FxPoolData, HoldsEveryTagTheBattleSpawnsAndEveryProjectileImpact) {
  engine::testing::Harness h;
  auto items = FxPool::LoadItems(h.world());
  ASSERT_TRUE(items);
  std::set<std::string> tags;
  for (auto& i : *items) tags.insert(i.Tag);
  for (const char* tag : {"FX_StructureCreated", "FX_Cartoony_Rings_01", "FX_Trail_Fire_01", "StructureDestroy",
                          "TowerHit", "DustInterval"})
    EXPECT_TRUE(tags.count(tag)) << tag;
  auto roster = UnitRoster::Load();
  ASSERT_TRUE(roster);
  // Projectiles without the flag are passed over, since their key is not needed; for the rest a
  // missing tag would make Spawn return null on impact.
  for (auto& [id, p] : roster->Projectiles())
    if (p.DoesHaveFxOnReached) {
      EXPECT_TRUE(tags.count(p.FxKey)) << id << " " << p.FxKey;
    }

  // No items are passed here, so the pool has to get the game's data by itself. The trail
  // component is checked on the spawned instance because callers start the flight through it.
  auto& pool = h.world().CreateObject("FxPool").AddComponent<FxPool>();
  engine::ParticleSystem* trail = pool.Spawn("FX_Trail_Fire_01", {}, Quaternion::Identity());
  ASSERT_NE(trail, nullptr);
  EXPECT_NE(trail->GetComponent<UnitSpawnTrail>(), nullptr);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST(FxPoolData, ABrokenPoolFileIsRefusedNamingTheField) {
  engine::testing::Harness h;
  // Points the assets path into the harness's data folder, so the broken files are read in place
  // of the game's own.
  auto root = h.dataDir() / "assets";
  h.world().application().setAssetsPath(root);
  std::filesystem::create_directories(root / "data");
  // "Boom" is the one effect defined, which makes "Bang" in the first case an unknown name.
  std::ofstream(root / "data/fx.json") << R"({"Boom": {"looping": false}})";
  // Pairs a file text with the field the error must name. An item may leave out Effect and
  // InitialSize: in the fifth case the first item has just a tag, and the complaint is about the
  // second item's unknown "Size". The two large sizes differ in kind, as 2000000000 still fits a
  // 32-bit int while 9000000000 does not.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"Effects": "data/fx.json", "Items": [{"Tag": "Boom", "Effect": "Bang"}]})", "Items[0].Effect"},
      {R"({"Effects": "data/fx.json", "Items": [{"Tag": "Boom", "InitialSize": -1}]})", "Items[0].InitialSize"},
      {R"({"Effects": "data/fx.json", "Items": [{"Tag": "Boom", "InitialSize": 2000000000}]})", "Items[0].InitialSize"},
      {R"({"Effects": "data/fx.json", "Items": [{"Tag": "Boom", "InitialSize": 9000000000}]})", "Items[0].InitialSize"},
      {R"({"Effects": "data/fx.json", "Items": [{"Tag": "Boom"}, {"Tag": "Boom", "Size": 3}]})", "Items[1].Size"},
      {R"({"Effects": "data/none.json", "Items": []})", "Effects"},
      {R"({"Effects": "data/fx.json"})", "Items"},
  };
  for (auto [text, field] : cases) {
    std::ofstream(root / "data/pool.json", std::ios::trunc) << text;
    // Clearing the log ties the count of exactly 1 to the current case; errors from earlier cases
    // would otherwise remain in it.
    h.log().Clear();
    EXPECT_FALSE(FxPool::LoadItems(h.world(), "data/pool.json")) << text;
    EXPECT_EQ(h.log().Count(LogLevel::Error, std::string("data/pool.json: field '") + field + "'"), 1) << text;
  }
}

}  // namespace
}  // namespace Quorvane
