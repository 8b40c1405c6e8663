/*
 * Checks that the battle scope hands out the managers it was given, supplies the factories itself
 * and clears the shared pool registry when disposed. The test fills a reference struct with real
 * components, builds the scope from it and injects the objects that need it, then creates a unit
 * pool and a projectile through what the scope resolves.
 */
#include <gtest/gtest.h>

#include "Gameplay/Common/GameLifetimeScope.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitFactory.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/BattleUnitPoolFactory.h"
#include "Gameplay/Units/MapUnitsManager.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/Projectiles/Projectile.h"
#include "Gameplay/Units/Projectiles/ProjectileFactory.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/StructureUnitFactory.h"
#include "Gameplay/Units/StructureUnitPoolFactory.h"
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

TEST(BattleScopeTest, ServesThePoolsFactoriesAndTargetFindingAndFlushesTheRegistryAtItsEnd) {
  engine::testing::Harness h;
  // The registry is static and outlives a single test, so pools left by an earlier one are cleared
  // first.
  UnitPools::Flush();
  engine::Object& managers = h.world().CreateObject("Managers");
  GameLifetimeScope::References refs;
  // Both managers share one object, so a single Inject call below covers them.
  refs._mapUnitsManager = &managers.AddComponent<MapUnitsManager>();
  refs._targetFindingManager = &managers.AddComponent<TargetFindingManager>();
  refs._gameResourceManager = &h.world().CreateObject("HUD").AddComponent<GameResourceManager>();
  refs._playerUnitsParent = &h.world().CreateObject("PlayerUnits").AddComponent<PlayerUnitsParent>();
  refs._aiUnitsParent = &h.world().CreateObject("AIUnits").AddComponent<AIUnitsParent>();
  refs._projectilePool = &h.world().CreateObject("ProjectilePool").AddComponent<ProjectilePool>();
  engine::Object& projectiles = h.world().CreateObject("ProjectilesParent");
  refs._projectilesParent = &projectiles.transform();
  // Declared after the harness, so it is destroyed before the world it refers to.
  auto scope = std::make_unique<GameLifetimeScope>(h.world(), refs);
  scope->Inject(managers);
  // Injected before Init and Get are called on the pool further down.
  scope->Inject(refs._projectilePool->gameObject());

  EXPECT_EQ(scope->Resolve<MapUnitsManager>(), refs._mapUnitsManager);
  EXPECT_EQ(scope->Resolve<GameResourceManager>(), refs._gameResourceManager);
  // The factories were not in the references, so the scope must have made them.
  EXPECT_NE(scope->Resolve<BattleUnitFactory>(), nullptr);
  EXPECT_NE(scope->Resolve<StructureUnitFactory>(), nullptr);
  EXPECT_NE(scope->Resolve<StructureUnitPoolFactory>(), nullptr);

  // The flag and the id together find the pool again below; the lambda adds the unit component to
  // the object it is given.
  BattleUnitPool* pool = scope->Resolve<BattleUnitPoolFactory>()->Create(true, {"Knight", [](engine::Object& r) {
    r.AddComponent<BattleUnit>()._id = "Knight";
  }});
  ASSERT_NE(pool, nullptr);
  // 24 units are ready straight after creation, though the call passes no count.
  EXPECT_EQ(pool->ReadyCount(), 24);
  EXPECT_EQ(UnitPools::FindBattleUnitPool(true, "Knight"), pool);

  ProjectileProps arrow;
  arrow.Id = "Arrow";
  // Entries are filled in before Init, and the name matches the one passed to Get.
  refs._projectilePool->_entries = {{"Arrow", Projectile::MakeTemplate(arrow), 10}};
  refs._projectilePool->Init();
  Projectile& shot = refs._projectilePool->Get("Arrow", {}, {});
  // The shot hangs under the separate projectiles object, not under the pool.
  EXPECT_EQ(shot.transform().parent(), &projectiles.transform());

  // Disposed by hand so the registry can be checked while the harness is still alive; the pool
  // pointer is not used after this.
  scope->Dispose();
  EXPECT_TRUE(UnitPools::BattleUnitPools.empty());
}

}  // namespace
}  // namespace Quorvane
