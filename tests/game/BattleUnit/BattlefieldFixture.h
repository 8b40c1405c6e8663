/*
 * Builds a small but complete battle in a headless world, so that tests can place units and watch
 * what they do. The constructor loads the battle scene, which creates the managers, the service
 * scope and the message recorders, then loads the strip map and waits until its graph has opened.
 * Only after that are `graph`, `Place` and `Tile` usable. Tests then call the helpers and advance
 * time through `h`. Pools are found through a registry shared by the whole process, so it is
 * flushed before and after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gameplay/Common/GameLifetimeScope.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"
#include "Gameplay/Hexagon/Map/MapSceneBuilder.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitFactory.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/BattleUnitPoolFactory.h"
#include "Gameplay/Units/BattleUnitTemplate.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "Gameplay/Units/Projectiles/Projectile.h"
#include "Gameplay/Units/Projectiles/ProjectileFactory.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/MapUnitsManager.h"
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/messaging/broker.h"
#include "engine/testing/harness.h"

namespace Quorvane::testing {

// A battle scene with a straight map of `kTiles` tiles along z (the player's half first), the unit
// pools of both sides, and recorders of the unit messages.
class BattlefieldFixture : public ::testing::Test {
 public:
  static constexpr int kTiles = 6;
  static constexpr const char* kMap = "maps/TestStrip.json";
  static constexpr float kY = HexGraph::GlobalCharacterYPosition;

  // With target finding, the live-unit lists and target finding run as in a battle.
  explicit BattlefieldFixture(bool withTargetFinding = false) : withTargetFinding_(withTargetFinding) {
    UnitPools::Flush();
    MapData map = Strip();
    std::vector<uint8_t> nav = MapNavigation::Bake(map);
    engine::World& w = h.world();
    // Captures copies of the map and its baked navigation, so the builder does not depend on
    // locals that end with the constructor.
    w.RegisterScene(kMap, [map, nav](engine::Scene& s) { MapSceneBuilder::Build(s, map, nav); });
    w.RegisterScene("Battle", [this](engine::Scene& s) { BuildBattle(s); });
    // Runs BuildBattle at once, which sets mapManager and scope. Both are used right after this,
    // so the line cannot move down.
    w.LoadSceneNow("Battle");
    auto loading = mapManager->CreateMapAsync(kMap);
    // A constructor cannot use fatal assertions, so a failed load is only recorded here. The null
    // test in the second wait then lets it time out after 200 frames instead of reading through a
    // null graph.
    EXPECT_TRUE(h.StepUntil([&] { return loading.IsCompleted(); }, 200));
    graph = mapManager->HexGraph();
    EXPECT_NE(graph, nullptr);
    EXPECT_TRUE(h.StepUntil([&] { return graph && graph->HasOpened(); }, 200));
    h.Step(2);
    // The recorders have been listening since the battle scene was built. Emptying them last makes
    // each test start from zero, whatever was announced while the map opened.
    created.clear();
    destroyed.clear();
  }
  // The body runs before the members are destroyed, so the pools are dropped while the world still
  // exists.
  ~BattlefieldFixture() override { UnitPools::Flush(); }

  // A melee walker with round numbers: 100 health, 10 per hit, one hit a second.
  static BattleUnitProps Melee() {
    BattleUnitProps p;
    p.Name = "Grunt";
    p.Speed = 4;
    p.StopDistance = 1.5f;
    p.MaxLevel = 1;
    // Indexed by level: a level 0 unit starts with 100, a level 1 unit with 200. MaxLevel is thus
    // the last index, not the number of levels.
    p.Health = {100, 200};
    p.Damage = {10, 20};
    p.AttackCooldown = 1;
    p.AttackStartTimeFromAnimation = 0.25f;
    p.DyingAnimationTime = 1;
    return p;
  }

  // Creates a pool without looking for an existing one; Place does that lookup first. The new pool
  // can then be found through UnitPools by side and id.
  BattleUnitPool& Pool(bool isPlayer, const std::string& id, const BattleUnitProps& props) {
    auto* factory = scope->Resolve<BattleUnitPoolFactory>();
    BattleUnitPool* pool = factory->Create(isPlayer, BattleUnitTemplate::Make(id, props));
    EXPECT_NE(pool, nullptr);
    return *pool;
  }

  // Takes a unit from the side's pool of the kind (made on first use) and puts it down at (x, z).
  BattleUnit& Place(bool isPlayer, float x, float z, const BattleUnitProps& props = Melee(),
                    const std::string& id = "Grunt", bool immediate = true, int level = 0) {
    BattleUnitPool* pool = UnitPools::FindBattleUnitPool(isPlayer, id);
    // The props count only when the pool is made. A later call with the same side and id but other
    // props still gets units of the first kind, so a test that needs different numbers must use
    // another id.
    if (!pool) pool = &Pool(isPlayer, id, props);
    BattleUnit* unit = pool->GetBattleUnit(Parent(isPlayer), {}, engine::Quaternion::Identity(), level);
    EXPECT_NE(unit, nullptr);
    // Side and position are set before PlaceUnit, which starts the unit with them.
    unit->SetTeam(isPlayer);
    unit->SetActivatedPosition({x, kY, z});
    unit->PlaceUnit(immediate).Forget();
    // An immediately placed unit reaches Idle one frame later, so two frames hand back a started
    // unit. Otherwise the caller steps the frames.
    if (immediate) h.Step(2);
    return *unit;
  }

  // The world z of tile k's centre.
  static float TileZ(int k) { return static_cast<float>(k) * HexMetrics::NeighbourDistance; }
  // Strip gives each tile its index as id, so k must lie between 0 and kTiles - 1; the result is
  // dereferenced unchecked.
  HexNodeBehaviour& Tile(int k) { return *graph->NodeById(k); }

  // Tests check the units right after this call without stepping a frame, so they rely on the
  // handlers running within it.
  void Publish(const GameWonEvent& e) { scope->Resolve<engine::Broker<GameWonEvent>>()->Publish(e); }
  void Publish(const GameLostEvent& e) { scope->Resolve<engine::Broker<GameLostEvent>>()->Publish(e); }

  int DestroyedCount(const IMapUnit* unit) const {
    int n = 0;
    // Each match adds 1 because the comparison is evaluated before the addition.
    for (const IMapUnit* u : destroyed) n += u == unit;
    return n;
  }

  void StepSeconds(double s) { h.Step(h.FramesFor(s)); }

  engine::testing::Harness h;
  GameLifetimeScope* scope = nullptr;
  MapManager* mapManager = nullptr;
  ProjectilePool* projectilePool = nullptr;
  // This and targetFinding stay null unless the fixture was made with target finding.
  MapUnitsManager* unitsManager = nullptr;
  TargetFindingManager* targetFinding = nullptr;
  HexGraph* graph = nullptr;
  // These addresses are for comparing only; a recorded unit may since have died or gone back to
  // its pool.
  std::vector<const IMapUnit*> created;
  std::vector<const IMapUnit*> destroyed;

 private:
  static MapData Strip() {
    MapData map;
    map.Name = "TestStrip";
    map.MinX = -10;
    map.MaxX = 10;
    map.MinZ = -5;
    map.MaxZ = TileZ(kTiles) + 5;
    for (int k = 0; k < kTiles; ++k) {
      MapTile t;
      t.Id = k;
      t.Coords = {0, TileZ(k)};
      // With six tiles, 0 to 2 belong to the player and 3 to 5 to the enemy.
      t.IsPlayerNode = k < kTiles / 2;
      // Slots 1 and 4 are the two opposite directions along the strip: back to the previous tile
      // and on to the next. The end tiles keep one of them empty.
      if (k > 0) t.NeighboursIds[1] = NullableInt(k - 1);
      if (k + 1 < kTiles) t.NeighboursIds[4] = NullableInt(k + 1);
      map.Tiles.push_back(t);
    }
    map.PlayerBase = map.Tiles.front().Coords;
    map.EnemyBase = map.Tiles.back().Coords;
    return map;
  }

  engine::Transform& Parent(bool isPlayer) { return (isPlayer ? playerUnits : aiUnits)->transform(); }

  void BuildBattle(engine::Scene& s) {
    mapManager = &s.CreateObject("MapManager").AddComponent<MapManager>();
    mapManager->_mapSceneReferences = {kMap};
    auto& bars = s.CreateObject("HealthBarCanvas").AddComponent<HealthBarCanvas>();
    playerUnits = &s.CreateObject("PlayerUnits");
    aiUnits = &s.CreateObject("AIUnits");
    GameLifetimeScope::References refs;
    refs._mapManager = mapManager;
    refs._healthBarCanvas = &bars;
    auto owned = std::make_unique<GameLifetimeScope>(s.world(), refs);
    // Taken before ownership moves to the scene below, after which `owned` is empty. The pointer
    // stays valid as long as the scene keeps the scope.
    scope = owned.get();
    engine::Object& shots = s.CreateObject("Projectiles");
    projectilePool = &s.CreateObject("ProjectilePool").AddComponent<ProjectilePool>();
    ProjectileProps stone;
    stone.Id = "Stone";
    stone.Speed = 12;
    projectilePool->_entries = {{"Stone", Projectile::MakeTemplate(stone), 2}};
    scope->RegisterInstance(*projectilePool);
    scope->Register<ProjectileFactory>(shots.transform());
    if (withTargetFinding_) {
      unitsManager = &s.CreateObject("MapUnitsManager").AddComponent<MapUnitsManager>();
      targetFinding = &s.CreateObject("TargetFindingManager").AddComponent<TargetFindingManager>();
      targetFinding->_playerUnitLayer = engine::Layers::Mask("PlayerBattleUnit");
      targetFinding->_aiUnitLayer = engine::Layers::Mask("AIBattleUnit");
      scope->RegisterInstance(*unitsManager).AsEntryPoint();
      scope->RegisterInstance(*targetFinding).AsEntryPoint();
    }
    scope->Register<BattleUnitFactory>();
    // Small pools: a returned unit is the next one taken.
    scope->Register<BattleUnitPoolFactory>(engine::Template{
        "BattleUnitPool", [](engine::Object& root) { root.AddComponent<BattleUnitPool>()._poolSize = 1; }});
    s.SetServices(std::move(owned));
    subs.Add(scope->brokers().Get<Events::UnitCreateEvent>().Subscribe(
        [this](const Events::UnitCreateEvent& e) { created.push_back(e.Unit.Get()); }));
    subs.Add(scope->brokers().Get<Events::UnitDestroyEvent>().Subscribe(
        [this](const Events::UnitDestroyEvent& e) { destroyed.push_back(e.Unit.Get()); }));
  }

  bool withTargetFinding_;
  engine::Object* playerUnits = nullptr;
  engine::Object* aiUnits = nullptr;
  // Declared last and so destroyed first, before the lists its handlers write to and before the
  // world in `h`.
  engine::DisposableBag subs;
};

}  // namespace Quorvane::testing
