// The real battle scene with the first arena's first map: loading, counting, and how it looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../Hexagon/HexFixture.h"
#include "FindOpponent/FindOpponentOverlay.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/BattleSceneBuilder.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Scenes/GameScene.h"
#include "engine/messaging/global_brokers.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"

namespace Quorvane::testing {
namespace {

// Runs the battle scene headless at 540 by 960 and checks its state, its pixels and its reloading.
// The map name in BattleProperties is static and outlives a test, so it is cleared on both sides
// of each one; a name left behind would otherwise carry over into the next battle. OpenBattle has
// to come before Pixel, which needs the scene's main camera and a drawn frame.
struct Battle : ::testing::Test {
  engine::testing::Harness h;
  engine::RenderDevice* device = nullptr;

  void SetUp() override {
    BattleProperties::Map.clear();
    auto& renderer = h.world().Service<engine::Renderer>();
    renderer.SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
    device = renderer.device();
    GameScene::Register(h.world());
  }
  void TearDown() override { BattleProperties::Map.clear(); }

  // Both waits are expectations, not assertions, so a timeout marks the test as failed but still
  // returns the last graph seen, possibly null. Callers therefore assert on the result before
  // using it.
  HexGraph* OpenBattle() {
    h.world().LoadSceneNow("GameScene");
    auto* maps = h.world().FindObjectOfType<MapManager>();
    EXPECT_NE(maps, nullptr);
    HexGraph* graph = nullptr;
    // The lambda fetches the graph anew on each step, and the && keeps HasOpened from being called
    // while there is none.
    EXPECT_TRUE(h.StepUntil([&] { return (graph = maps->HexGraph()) && graph->HasOpened(); }, 25));
    // The search overlay covers the map until the match starts.
    EXPECT_TRUE(h.StepUntil([&] { return !h.world().FindObjectOfType<FindOpponentOverlay>(); }, h.FramesFor(10)));
    return graph;
  }

  // Reads whatever is drawn at the projected point, so anything standing in front of it is sampled
  // instead.
  engine::Color Pixel(engine::Vector3 world) {
    engine::Vector3 s = engine::Camera::main(h.world())->WorldToScreenPoint(world);
    return device->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
};

bool Bluish(engine::Color c) { return c.b > c.r + 0.15f; }
bool Reddish(engine::Color c) { return c.r > c.b + 0.15f; }
// Near-equal red and blue rule out a strongly coloured tile, and the green floor rules out dark
// shades: 0.6, 0.6, 0.5 passes, while an even 0.4 fails.
bool WallLike(engine::Color c) { return std::abs(c.r - c.b) < 0.2f && c.g > 0.45f; }

TEST_F(Battle, OpensTheFirstArenasFirstMapAndCountsItsTiles) {
  HexGraph* graph = OpenBattle();
  ASSERT_NE(graph, nullptr);
  // SetUp left the name empty, so opening the battle has filled it in.
  EXPECT_EQ(BattleProperties::Map, "maps/Meadow.json");
  EXPECT_EQ(graph->gameObject().scene().name(), "maps/Meadow.json");
  EXPECT_EQ(graph->AllNodes.size(), 56u);
  EXPECT_EQ(graph->PlayerHexCount, 28);
  EXPECT_EQ(graph->EnemyHexCount, 28);
  auto* panel = h.world().FindObjectOfType<DominationPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->PlayerShare(), 0.5f);
  EXPECT_GT(h.world().Service<engine::Pathfinding>().FindGraph("AIGraph")->cellCount(), 0);
  EXPECT_EQ(h.world().time().targetFrameRate(), 60);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(Battle, ShowsBothTerritoriesInTheirColoursAndWallsOnTheFrontier) {
  HexGraph* graph = OpenBattle();
  ASSERT_NE(graph, nullptr);
  // Buildings along the frontier on both sides: their walls face each other across it.
  std::vector<std::pair<HexNodeBehaviour*, int>> frontier;
  for (auto& node : graph->AllNodes) {
    HexNodeBehaviour& t = *node.Get();
    if (t.HasBuilding() || t.transform().position().x < -10 || t.transform().position().x > 10) continue;
    // The first edge that qualifies ends the search, so a tile gets one building at most. The edge
    // number is kept because it indexes the tile's wall arrays later.
    for (int j = 0; j < 6; ++j)
      if (HexNodeBehaviour* n = t.Neighbour(j); n && n->IsPlayerNode != t.IsPlayerNode && !n->HasBuilding()) {
        t.AddStructureToGraph(t.IsPlayerNode);
        if (t.IsPlayerNode) frontier.emplace_back(&t, j);
        break;
      }
  }
  // Without this, an empty list would let the wall checks below pass unseen.
  ASSERT_GE(frontier.size(), 2u);
  // The frame is kept as a picture (QUORVANE_KEEP_SCREENSHOT names a file to keep it in).
  const char* keep = std::getenv("QUORVANE_KEEP_SCREENSHOT");
  h.world().Service<engine::Renderer>().screenshotPath = keep ? std::filesystem::path(keep) : h.dataDir() / "battle.png";
  h.Step(h.FramesFor(1.0));

  // Tiles away from every building show their owner's colour.
  int blue = 0, red = 0;
  for (auto& node : graph->AllNodes) {
    HexNodeBehaviour& t = *node.Get();
    bool nearBuilding = t.HasBuilding();
    for (int j = 0; j < 6; ++j)
      if (HexNodeBehaviour* n = t.Neighbour(j); n && n->HasBuilding()) nearBuilding = true;
    // A building next door can cover a tile in the picture as well as one on it, so both are
    // skipped, as are tiles with scenery.
    if (nearBuilding || !t.EnvObjects.empty()) continue;
    engine::Color c = Pixel(t.transform().position() + engine::Vector3(0, 1.0f, 0));
    if (t.IsPlayerNode) {
      EXPECT_TRUE(Bluish(c)) << "player tile " << t.Id;
      blue += Bluish(c);
    } else {
      EXPECT_TRUE(Reddish(c)) << "opponent tile " << t.Id;
      red += Reddish(c);
    }
  }
  // Guards against nearly all tiles having been skipped above.
  EXPECT_GE(blue, 5);
  EXPECT_GE(red, 5);
  // The walls stand where the two sides meet.
  for (auto [tile, edge] : frontier) {
    // Asserted first, since the next line dereferences the wall on that edge.
    ASSERT_TRUE(tile->DoesHaveWalls[edge]);
    engine::Vector3 top = tile->WallInstances[edge]->transform().position() + engine::Vector3(0, 0.75f, 0);
    EXPECT_TRUE(WallLike(Pixel(top))) << "wall of tile " << tile->Id << " on edge " << edge;
  }
  EXPECT_TRUE(h.world().Service<engine::Renderer>().WriteScreenshot());
}

TEST_F(Battle, EachBattleHasItsOwnBrokersAndLeavingTakesTheMapAlong) {
  // A rate other than 60 beforehand shows that opening the battle sets it.
  h.world().time().setTargetFrameRate(30);
  ASSERT_NE(OpenBattle(), nullptr);
  EXPECT_EQ(h.world().time().targetFrameRate(), 60);
  engine::BrokerSet* first = engine::GlobalBrokers::Provider();
  ASSERT_NE(first, nullptr);
  int heard = 0;
  auto old = first->Get<MapBakeCompleteEvent>().Subscribe([&](const MapBakeCompleteEvent&) { ++heard; });

  // A retry loads the battle scene again: new scope, new brokers, a fresh map.
  h.world().LoadScene("GameScene");
  // OpenBattle then loads the scene once more, so the first battle is replaced twice before the
  // counts are checked.
  h.Step();
  ASSERT_NE(OpenBattle(), nullptr);
  EXPECT_EQ(heard, 0) << "the old battle's subscriber hears nothing of the new one";
  int maps = 0;
  for (auto* s : h.world().loadedScenes()) maps += s->name() == "maps/Meadow.json";
  // A map left over from an earlier load would raise this to two or more.
  EXPECT_EQ(maps, 1);
}

TEST_F(Battle, AnUnknownMapIsReportedNotWaitedFor) {
  // Set after SetUp's clearing and before the load, so the scene finds a name already chosen.
  BattleProperties::Map = "maps/Nowhere.json";
  h.world().LoadSceneNow("GameScene");
  auto* builder = h.world().FindObjectOfType<BattleSceneBuilder>();
  ASSERT_TRUE(h.StepUntil([&] { return builder->MapFailed(); }, 10));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "maps/Nowhere.json"), 2) << "the manager's and the set-up's";
}

}  // namespace
}  // namespace Quorvane::testing
