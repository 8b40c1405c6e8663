/*
 * Builds the world the building tests run in. SetUp registers and loads the battle scene with its
 * services, event brokers and factories, then subscribes to the unit and match events and records
 * them in order. A test next calls Open with a map, which sets graph, and from then on Tile, Take
 * and Place work on its tiles. Buildings and walkers come from pools made out of the small
 * templates here, so that no assets are needed. The pointers in the fixture refer to objects of
 * the harness's world and are null until SetUp or Open has filled them.
 */
#pragma once
// A battle-like scene with the services buildings use, a map loaded under it, and pools of
// buildings and walkers registered the way match set-up registers them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/LocalDB.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexGraphBuilder.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"
#include "Gameplay/Hexagon/Map/MapSceneBuilder.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/UI/Spawns/SpawnProgress.h"
#include "Gameplay/UI/Spawns/SpawnProgressCanvas.h"
#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/BaseUnit.h"
#include "Gameplay/Units/BaseUnitFactory.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitFactory.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/BattleUnitPoolFactory.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/Projectiles/Projectile.h"
#include "Gameplay/Units/Projectiles/ProjectileFactory.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitFactory.h"
#include "Gameplay/Units/StructureUnitParts.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/StructureUnitPoolFactory.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/di/scope.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_cut.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/harness.h"

namespace Quorvane::testing {

// Columns 4.5 apart, odd columns half a tile up; the near half of the rows is the player's.
inline MapData StructureGrid(int cols, int rows) {
  MapData m;
  m.Name = "Grid";
  // Ids count up column by column, so a tile's id is c * rows + r. StructureWorld::At works out
  // the same number, and the two must change together.
  int id = 0;
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      MapTile t;
      t.Id = id++;
      // Centres the grid on the origin: with four columns, c - 1.5 runs from -1.5 to 1.5. Rows are
      // centred the same way, before the shift of the odd columns.
      t.Coords.WorldX = (c - (cols - 1) / 2.0f) * 1.5f * HexMetrics::HexRadius;
      t.Coords.WorldZ = (r - (rows - 1) / 2.0f) * HexMetrics::NeighbourDistance + (c % 2 ? HexMetrics::Apothem : 0);
      // Whole-number division gives a middle row to the opponent: of five rows, only 0 and 1 are
      // the player's.
      t.IsPlayerNode = r < rows / 2;
      m.Tiles.push_back(t);
    }
  // Neighbours can be found only once all tiles are in the list.
  HexGraphBuilder(m).FindAllNeighbours();
  return m;
}

// A building of plain shapes: ground plate first, a model per side, a muzzle and a footprint cut.
inline engine::Template Building(const std::string& id, StructureUnitProps props) {
  // The id and props are captured by value, because the template builds its objects later, when
  // the caller's arguments may be gone.
  return {id, [id, props](engine::Object& root) {
            engine::World& w = root.world();
            engine::Object& ground = w.CreateObject("Ground", &root.transform());
            ground.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder);
            engine::Object& mine = w.CreateObject("PlayerBuilding", &root.transform());
            mine.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box);
            engine::Object& theirs = w.CreateObject("EnemyBuilding", &root.transform());
            engine::Object& muzzle = w.CreateObject("Muzzle", &root.transform());
            muzzle.transform().setLocalPosition({0, 2, 0});
            engine::Object& cut = w.CreateObject("Cut", &root.transform());
            cut.AddComponent<engine::NavCut>().SetCircle(engine::Vector3::Zero(), 2);
            // Off until the building is placed, so that one still being dragged cuts no hole in
            // the navigation.
            cut.SetActive(false);
            auto& unit = root.AddComponent<StructureUnit>();
            unit._id = id;
            unit._structureUnitProps = props;
            // The parts are children of the root, so the unit's references to them stay within its
            // own building.
            unit.PlayerBuilding = &mine;
            unit.EnemyBuilding = &theirs;
            unit._projectilePoint = &muzzle;
            unit._navMeshCutObj = &cut;
          }};
}

// Health and damage are listed by level, two levels in all, so a tower of level 0 has 100 health.
// Unit generation is left at its defaults; tests that need it set it on the returned copy.
inline StructureUnitProps TowerProps() {
  StructureUnitProps p;
  p.Name = "Tower";
  p.Health = {100, 150};
  p.Damage = {5, 7};
  return p;
}

inline engine::Template Walker(const std::string& id) {
  return {id, [id](engine::Object& root) {
            // The agent goes on first, so it is already there when the BattleUnit is added.
            root.AddComponent<engine::NavAgent>();
            auto& unit = root.AddComponent<BattleUnit>();
            unit._id = id;
            unit._battleUnitProps.Name = id;
            unit._battleUnitProps.Health = {10, 10};
            unit._battleUnitProps.Damage = {1, 1};
          }};
}

// Each table is indexed by a level from 0 to 2, and the three for one ability must keep the same
// length. Tests count on these figures: a cooldown of 4 seconds at level 0 is 256 frames, and a
// shot at level 0 deals 10.
inline BaseUnitProps HeadquartersProps() {
  BaseUnitProps p;
  p.Range = 8;
  p.CanShoot = true;
  p.AttackCooldown = 1;
  p.CanGenerateResource = true;
  p.ResourceAmount = 1;
  // Must match the id of the entry SetUp puts into the projectile pool, or there is nothing to
  // shoot.
  p.ProjectileAssetReference = "Arrow";
  p.BaseCoinGenCosts = {0, 10, 20};
  p.BaseHealthCosts = {0, 10, 20};
  p.BaseAttackCosts = {0, 10, 20};
  p.ResourceGenerationCooldowns = {4, 3, 2};
  p.HealthAmounts = {1000, 1200, 1500};
  p.AttackAmounts = {10, 12, 15};
  return p;
}

struct StructureWorld : ::testing::Test {
  // Declared first and therefore destroyed last, after the subscriptions in bag, whose callbacks
  // write into the vectors of this fixture.
  engine::testing::Harness h;
  engine::Scene* battle = nullptr;
  engine::Scope* scope = nullptr;
  HexGraph* graph = nullptr;
  HealthBarCanvas* bars = nullptr;
  SpawnProgressCanvas* spawnBars = nullptr;
  FxPool* fx = nullptr;
  GameResourceManager* resources = nullptr;
  PlayerUnitsParent* playerUnits = nullptr;
  AIUnitsParent* aiUnits = nullptr;
  LocalDB* db = nullptr;
  ProjectilePool* projectiles = nullptr;
  // Every match-flow and unit message, in order: "destroy", "won", "lost", "create".
  std::vector<std::string> messages;
  std::vector<UnitHandle> destroyed;
  std::vector<UnitHandle> createdUnits;
  engine::DisposableBag bag;
  // Read while SetUp builds the scene, so a fixture that needs other figures has to change them in
  // its constructor.
  BaseUnitProps baseProps = HeadquartersProps();
  // Whether the map's opening finds a headquarters factory and so makes both headquarters.
  bool withHeadquarters = false;

  void SetUp() override {
    // The pools are registered outside the scope, so they are flushed before and after a test to
    // carry nothing over into the next.
    UnitPools::Flush();
    // This only stores the builder. It runs inside LoadSceneNow below, and the pointers it fills
    // can be used only after that.
    h.world().RegisterScene("Battle", [this](engine::Scene& s) {
      auto& sc = engine::Scope::Install(s);
      db = &s.CreateObject("LocalDB").AddComponent<LocalDB>();
      db->Configure({}, {}, 1);
      bars = &s.CreateObject("HealthBarCanvas").AddComponent<HealthBarCanvas>();
      spawnBars = &s.CreateObject("SpawnProgressCanvas").AddComponent<SpawnProgressCanvas>();
      fx = &s.CreateObject("FxPool").AddComponent<FxPool>();
      resources = &s.CreateObject("GameResourceManager").AddComponent<GameResourceManager>();
      playerUnits = &s.CreateObject("PlayerUnits").AddComponent<PlayerUnitsParent>();
      aiUnits = &s.CreateObject("AIUnits").AddComponent<AIUnitsParent>();
      engine::Object& flying = s.CreateObject("Projectiles");
      projectiles = &s.CreateObject("ProjectilePool").AddComponent<ProjectilePool>();
      ProjectileProps arrow;
      arrow.Id = "Arrow";
      arrow.Speed = 8;
      // The entries have to be in place before Init is called on the pool, after the scene has
      // loaded.
      projectiles->_entries = {{"Arrow", Projectile::MakeTemplate(arrow), 4}};
      sc.RegisterInstance(*projectiles);
      sc.Register<ProjectileFactory>(flying.transform());
      sc.RegisterInstance(*db);
      sc.RegisterInstance(*bars);
      sc.RegisterInstance(*spawnBars);
      sc.RegisterInstance(*fx);
      sc.RegisterInstance(*resources);
      sc.RegisterInstance(*playerUnits);
      sc.RegisterInstance(*aiUnits);
      // Broker<T>() resolves these, so an event type used by a test needs its registration here.
      sc.RegisterBroker<MapBakeCompleteEvent>();
      sc.RegisterBroker<MapCreateEvent>();
      sc.RegisterBroker<Events::UnitCreateEvent>();
      sc.RegisterBroker<Events::UnitDestroyEvent>();
      sc.RegisterBroker<GameStartEvent>();
      sc.RegisterBroker<GameWonEvent>();
      sc.RegisterBroker<GameLostEvent>();
      // The fixture does not resolve MatchState itself, so it is registered as an entry point to
      // run on its own.
      sc.Register<MatchState>().AsEntryPoint();
      sc.Register<StructureUnitFactory>();
      sc.Register<BattleUnitFactory>();
      std::map<std::string, engine::Template> hq{{"PlayerBase", BaseUnitFactory::DefaultTemplate(baseProps, "PlayerHQ")},
                                                 {"AIBase", BaseUnitFactory::DefaultTemplate(baseProps, "AIHQ")}};
      // Without this factory the map's opening makes no headquarters, which leaves the base tiles
      // free for other tests.
      if (withHeadquarters) sc.Register<BaseUnitFactory>(std::move(hq));
    });
    battle = h.world().LoadSceneNow("Battle");
    scope = engine::Scope::Of(*battle);
    db->LoadGameData();
    projectiles->Init();
    // Subscribed before a test opens its map, so that the units made during the opening are
    // recorded too.
    bag.Add(Broker<Events::UnitDestroyEvent>().Subscribe([this](const auto& e) {
      messages.push_back("destroy");
      destroyed.push_back(e.Unit);
    }));
    bag.Add(Broker<Events::UnitCreateEvent>().Subscribe([this](const auto& e) {
      messages.push_back("create");
      createdUnits.push_back(e.Unit);
    }));
    bag.Add(Broker<GameWonEvent>().Subscribe([this](const auto&) { messages.push_back("won"); }));
    bag.Add(Broker<GameLostEvent>().Subscribe([this](const auto&) { messages.push_back("lost"); }));
  }

  // Runs while the world still exists, since googletest destroys the fixture only afterwards.
  void TearDown() override { UnitPools::Flush(); }

  template <class T>
  engine::Broker<T>& Broker() {
    return *scope->Resolve<engine::Broker<T>>();
  }

  // Loads the map under the battle and lets its opening routine run.
  HexGraph& Open(const MapData& map) {
    // Baked from the same map the scene is built from, so the navigation fits the tiles. The
    // builder keeps its own copies of both.
    std::vector<uint8_t> bytes = MapNavigation::Bake(map);
    h.world().RegisterScene("TestMap", [map, bytes](engine::Scene& s) { MapSceneBuilder::Build(s, map, bytes); });
    auto op = h.world().LoadSceneAdditive("TestMap", battle);
    // The first step completes the additive load, so the graph can be found; the second gives the
    // map's opening its frame.
    h.Step();
    EXPECT_TRUE(op->isDone);
    graph = h.world().FindObjectOfType<HexGraph>();
    EXPECT_NE(graph, nullptr);
    h.Step();
    return *graph;
  }

  HexNodeBehaviour& Tile(int id) {
    // Works only after Open, which sets graph.
    HexNodeBehaviour* n = graph->NodeById(id);
    EXPECT_NE(n, nullptr) << "no tile " << id;
    return *n;
  }
  // The id of the tile at column c, row r of StructureGrid(cols, rows).
  static int At(int rows, int c, int r) { return c * rows + r; }

  StructureUnitPool& StructurePool(bool isPlayer, const engine::Template& building, int size = 2) {
    // The size is set inside the template, so the pool has it from the moment it is created. The
    // factory is local and can go; the pool lives on in the world.
    engine::Template pool{"StructureUnitPool",
                          [size](engine::Object& root) { root.AddComponent<StructureUnitPool>()._poolSize = size; }};
    StructureUnitPoolFactory factory(scope->resolver(), pool);
    StructureUnitPool* made = factory.Create(isPlayer, building);
    EXPECT_NE(made, nullptr);
    return *made;
  }

  BattleUnitPool& WalkerPool(bool isPlayer, const std::string& id, int size = 4) {
    engine::Template pool{"BattleUnitPool",
                          [size](engine::Object& root) { root.AddComponent<BattleUnitPool>()._poolSize = size; }};
    BattleUnitPoolFactory factory(scope->resolver(), pool);
    BattleUnitPool* made = factory.Create(isPlayer, Walker(id));
    EXPECT_NE(made, nullptr);
    return *made;
  }

  // What drag-to-place does with a building: take, side, position over the tile, enable.
  StructureUnit& Take(StructureUnitPool& pool, bool isPlayer, HexNodeBehaviour& tile, int level = 0) {
    engine::Transform& parent = isPlayer ? playerUnits->transform() : aiUnits->transform();
    StructureUnit* unit = pool.GetStructureUnit(parent, engine::Vector3::Zero(), engine::Quaternion::Identity(), level);
    EXPECT_NE(unit, nullptr);
    // Side and position are set before the building is switched on, so it is never active on the
    // wrong side or in the wrong place. It comes back as a ghost that still has to be placed.
    unit->SetTeam(isPlayer);
    unit->SetActivatedPosition({tile.Coords.WorldX, HexGraph::GlobalBaseStructureYPosition, tile.Coords.WorldZ});
    unit->gameObject().SetActive(true);
    return *unit;
  }

  StructureUnit& Place(StructureUnitPool& pool, bool isPlayer, HexNodeBehaviour& tile, int level = 0) {
    StructureUnit& unit = Take(pool, isPlayer, tile, level);
    // The building counts as placed at once, but its drop animation is still to run; a test that
    // needs it finished steps about Frames(0.6).
    EXPECT_TRUE(unit.TryPlaceUnit());
    return unit;
  }

  // The harness runs 64 frames a second; adding 0.5 rounds to the nearest frame. Frames(0.25) is
  // 16, and Frames(0.3) is 19, from 19.2.
  int Frames(double seconds) const { return static_cast<int>(seconds * 64 + 0.5); }
};

}  // namespace Quorvane::testing
