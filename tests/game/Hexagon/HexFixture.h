#pragma once
// A battle-like scope with a map scene loaded under it, built from a map made in code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexGraphBuilder.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "Gameplay/Hexagon/Map/HexHighlighter.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"
#include "Gameplay/Hexagon/Map/MapSceneBuilder.h"
#include "Gameplay/Interfaces/MapUnitFields.h"
#include "Gameplay/UI/Domination/DominationPanel.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/di/scope.h"
#include "engine/nav/pathfinding.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/harness.h"

namespace Quorvane::testing {

// A flat-sided grid centred on the origin: columns 4.5 apart, odd columns half a tile up. owner
// decides each tile's side (default: the near half is the player's). Neighbours filled by rays.
inline MapData GridMap(int cols, int rows, std::function<bool(int, int)> owner = {},
                       std::function<bool(int, int)> keep = {}) {
  MapData m;
  m.Name = "Grid";
  int id = 0;
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      if (keep && !keep(c, r)) continue;
      MapTile t;
      t.Id = id++;
      t.Coords.WorldX = (c - (cols - 1) / 2.0f) * 1.5f * HexMetrics::HexRadius;
      t.Coords.WorldZ = (r - (rows - 1) / 2.0f) * HexMetrics::NeighbourDistance + (c % 2 ? HexMetrics::Apothem : 0);
      t.IsPlayerNode = owner ? owner(c, r) : r < rows / 2;
      m.Tiles.push_back(t);
    }
  HexGraphBuilder(m).FindAllNeighbours();
  return m;
}

// Stands on tiles for capture rules; nothing else of a unit.
class FakeUnit : public MapUnitFields<IMapUnit> {
 public:
  FakeUnit() {
    _id = "Fake";
    _isPlayer = true;
  }

  UnitHandle Target() const override { return {}; }
  const std::string& Name() const override { return _id; }
  bool IsStructure() const override { return false; }
  bool CanAttackToOnlyStructures() const override { return false; }
  void SetTargetUnit(UnitHandle, bool) override {}
  void GetHit(UnitHandle, float) override {}
  void RaycastToHex() override {}
  void SetActivatedPosition(engine::Vector3) override {}
  void SetGhostPosition(engine::Vector3) override {}
  float Cost() const override { return 0; }
  float XOffset() const override { return 0; }
  float YOffset() const override { return 0; }
  engine::Vector3 Scale() const override { return engine::Vector3::One(); }
  float LockedXOffset() const override { return 0; }
  float LockedYOffset() const override { return 0; }
  engine::Vector3 LockedScale() const override { return engine::Vector3::One(); }
  engine::Sprite Thumbnail() const override { return {}; }
  engine::Sprite LockedThumbnail() const override { return {}; }
  engine::Sprite CardFrame() const override { return {}; }
  engine::Sprite InnerBg() const override { return {}; }
  engine::Sprite LevelSprite() const override { return {}; }
  int MaxLevel() const override { return 0; }
  engine::Sprite CardFrameInUI() const override { return {}; }
  engine::Sprite InnerBgInUI() const override { return {}; }
  void SetTeam(bool isPlayer) override { _isPlayer = isPlayer; }
  State CurrentState() const override { return State::Idle; }
  engine::Task<> SetAvailableForTargetAssignmentAsync() override { co_return; }
};

// The battle's services that a map uses, and a map scene loaded under them.
struct HexWorld : ::testing::Test {
  engine::testing::Harness h;
  engine::Scene* battle = nullptr;
  engine::Scene* mapScene = nullptr;
  HexGraph* graph = nullptr;
  HealthBarCanvas* bars = nullptr;
  DominationPanel* panel = nullptr;
  HexHighlighter* highlighter = nullptr;
  FxPool* fx = nullptr;
  int bakes = 0;
  std::vector<engine::Handle<HexGraph>> created;
  engine::DisposableBag bag;

  void SetUp() override {
    h.world().RegisterScene("Battle", [this](engine::Scene& s) {
      auto& scope = engine::Scope::Install(s);
      bars = &s.CreateObject("HealthBarCanvas").AddComponent<HealthBarCanvas>();
      panel = &s.CreateObject("DominationPanel").AddComponent<DominationPanel>();
      highlighter = &s.CreateObject("HexHighlighter").AddComponent<HexHighlighter>();
      highlighter->_highlightReference = engine::Template{"Marker", {}};
      fx = &s.CreateObject("FxPool").AddComponent<FxPool>();
      scope.RegisterInstance(*bars);
      scope.RegisterInstance(*panel);
      scope.RegisterInstance(*highlighter);
      scope.RegisterInstance(*fx);
      scope.RegisterBroker<MapBakeCompleteEvent>();
      scope.RegisterBroker<MapCreateEvent>();
      scope.RegisterBroker<Events::UnitCreateEvent>();
    });
    battle = h.world().LoadSceneNow("Battle");
    auto* scope = engine::Scope::Of(*battle);
    bag.Add(scope->Resolve<engine::Broker<MapBakeCompleteEvent>>()->Subscribe([this](const auto&) { ++bakes; }));
  }

  // Loads map under the battle and runs its creation steps (the opening routine waits a frame).
  HexGraph& Load(const MapData& map, bool withNavigation = true) {
    std::vector<uint8_t> bytes = withNavigation ? MapNavigation::Bake(map) : std::vector<uint8_t>{};
    h.world().RegisterScene("TestMap", [map, bytes](engine::Scene& s) { MapSceneBuilder::Build(s, map, bytes); });
    auto op = h.world().LoadSceneAdditive("TestMap", battle);
    h.Step();  // the load happens at the end of the frame
    EXPECT_TRUE(op->isDone);
    mapScene = op->scene;
    graph = h.world().FindObjectOfType<HexGraph>();
    EXPECT_NE(graph, nullptr);
    return *graph;
  }
  // Load, then the frame in which the opening routine runs.
  HexGraph& Open(const MapData& map) {
    Load(map);
    h.Step();
    return *graph;
  }

  HexNodeBehaviour& Tile(int id) {
    HexNodeBehaviour* n = graph->NodeById(id);
    EXPECT_NE(n, nullptr) << "no tile " << id;
    return *n;
  }
  // The id of the tile at grid column c, row r of a full GridMap(cols, rows).
  static int At(int rows, int c, int r) { return c * rows + r; }

  FakeUnit& StandOn(HexNodeBehaviour& tile, bool isPlayer) {
    auto& unit = battle->CreateObject("Unit").AddComponent<FakeUnit>();
    unit.SetIsPlayer(isPlayer);
    tile.UnitsOnHex.emplace_back(&unit);
    return unit;
  }

  engine::Pathfinding& nav() { return h.world().Service<engine::Pathfinding>(); }
};

}  // namespace Quorvane::testing
