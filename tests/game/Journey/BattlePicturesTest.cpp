// Headless pictures of the battle as Play opens it: mid-match with both sides' units and a spawn
// bar, with the settings popup open, and both end panels; a colour at a known place proves each
// element is drawn there.
#include "JourneyFixture.h"

#include <functional>

#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "Gameplay/UI/Spawns/SpawnProgress.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "LevelPanelSystem/LevelWinPanel.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/world_renderer.h"

namespace Quorvane::testing {
namespace {

struct BattlePictures : JourneyFixture {
  engine::Color At(engine::Vector2 screen) {
    return device->ReadPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  // Whether some pixel of a small box around the point passes the test.
  bool AnyNear(engine::Vector2 screen, int half, const std::function<bool(engine::Color)>& test) {
    for (int dx = -half; dx <= half; ++dx)
      for (int dy = -half; dy <= half; ++dy)
        if (test(At({screen.x + dx, screen.y + dy}))) return true;
    return false;
  }
  template <class E>
  void Publish() {
    engine::Scope::Of(*h.world().activeScene())->Resolve<engine::Broker<E>>()->Publish(E{});
  }

  // The player's barracks on the first tile where the player may build, as a drop would place it.
  StructureUnit& PlaceBarracks() {
    StructureUnitPool* pool = UnitPools::FindStructureUnitPool(true, "Barracks");
    EXPECT_NE(pool, nullptr);
    HexGraph* graph = h.world().FindObjectOfType<MapManager>()->HexGraph();
    HexNodeBehaviour* tile = nullptr;
    for (auto& node : graph->AvailablePlayerStructureHexNodesList())
      if (HexNodeBehaviour* n = node.Get(); n && n->UnitsOnHex.empty())
        if (!tile || n->Coords.WorldZ > tile->Coords.WorldZ) tile = n;
    EXPECT_NE(tile, nullptr);
    auto& parent = h.world().FindObjectOfType<PlayerUnitsParent>()->transform();
    StructureUnit* unit = pool->GetStructureUnit(parent, {}, engine::Quaternion::Identity(), 0);
    unit->SetTeam(true);
    unit->SetActivatedPosition({tile->Coords.WorldX, HexGraph::GlobalBaseStructureYPosition, tile->Coords.WorldZ});
    unit->gameObject().SetActive(true);
    EXPECT_TRUE(unit->TryPlaceUnit());
    return *unit;
  }
  // The match opened from the menu, the player's barracks placed, and a second after units walk.
  bool UnitsOnTheField() {
    BootToMenu(true);
    PlayToMatch();
    PlaceBarracks();
    if (!h.StepUntil([&] { return h.world().FindObjectsOfType<BattleUnit>().size() >= 2; }, h.FramesFor(30)))
      return false;
    h.Step(h.FramesFor(1));
    return true;
  }
};

bool Gold(engine::Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.45f; }
bool Panel(engine::Color c) { return std::abs(c.r - 28 / 255.0f) < 0.08f && std::abs(c.b - 84 / 255.0f) < 0.08f; }
bool Green(engine::Color c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }
bool Reddish(engine::Color c) { return c.r > c.g + 0.25f && c.r > c.b + 0.25f; }

TEST_F(BattlePictures, MidMatchBothSidesFightAndTheBarracksSpawnBarFills) {
  BootToMenu(true);
  PlayToMatch();
  StructureUnit& barracks = PlaceBarracks();
  h.Step(h.FramesFor(1));
  SpawnProgress* bar = barracks.SpawnProgress.Get();
  ASSERT_NE(bar, nullptr) << "the generating building has its spawn bar";
  EXPECT_TRUE(bar->gameObject().activeInHierarchy());
  float early = bar->FillBar()->fill;
  h.Step(h.FramesFor(2));
  EXPECT_GT(bar->FillBar()->fill, early) << "the bar fills towards the next unit";
  // Both sides have walking units on the field after a while.
  ASSERT_TRUE(h.StepUntil(
      [&] {
        bool mine = false, theirs = false;
        for (BattleUnit* u : h.world().FindObjectsOfType<BattleUnit>()) (u->IsPlayer() ? mine : theirs) = true;
        return mine && theirs;
      },
      h.FramesFor(30)));
  Picture("battle-mid-match");
  EXPECT_TRUE(AnyNear(OnScreen(bar->transform().position()), 14, Gold)) << "the spawn bar's fill is drawn";
}

// The world drawn by our own rasteriser, over its still layer, shows the frame SDL's software
// geometry draws of the same moment: a pixel or two apart where colours blend across a face.
TEST_F(BattlePictures, TheOwnRasteriserDrawsTheFrameSdlDraws) {
  ASSERT_TRUE(UnitsOnTheField());
  auto& renderer = h.world().Service<engine::Renderer>();
  auto& world = h.world().Service<engine::WorldRenderer>();
  ASSERT_TRUE(world.drawOwnPixels);
  renderer.RenderFrame();
  const std::vector<uint32_t> own = device->ReadPixels();
  const int layered = world.stats().layered;
  world.drawOwnPixels = false;
  renderer.RenderFrame();
  const std::vector<uint32_t> sdl = device->ReadPixels();
  world.drawOwnPixels = true;
  ASSERT_EQ(own.size(), sdl.size());
  EXPECT_GT(layered, 0) << "the map was drawn from the still layer";
  int apart = 0, worst = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    int off = 0;
    for (int shift = 0; shift < 32; shift += 8)
      off = std::max(off, std::abs(static_cast<int>((own[i] >> shift) & 255) - static_cast<int>((sdl[i] >> shift) & 255)));
    worst = std::max(worst, off);
    apart += off > 2;
  }
  EXPECT_EQ(apart, 0) << "pixels more than two steps apart, the worst by " << worst;
}

// The world's pixels drawn in bands on worker threads are those drawn on the frame loop alone, bit
// for bit: the whole world drawn anew, the still layer drawn again, and what moves over it.
TEST_F(BattlePictures, WorkerThreadsDrawTheFrameTheFrameLoopDrawsAlone) {
  ASSERT_TRUE(UnitsOnTheField());
  auto& renderer = h.world().Service<engine::Renderer>();
  auto& world = h.world().Service<engine::WorldRenderer>();
  struct Frames {
    std::vector<uint32_t> whole, layered;
  };
  auto draw = [&](int threads) {
    world.workerThreads = threads;
    Frames f;
    world.keepStillLayer = false;
    renderer.RenderFrame();
    f.whole = device->ReadPixels();
    world.keepStillLayer = true;
    const int builds = world.layerBuilds();
    renderer.RenderFrame();
    EXPECT_EQ(world.layerBuilds(), builds + 1) << "the layer is drawn again";
    EXPECT_GT(world.stats().layered, 0);
    f.layered = device->ReadPixels();
    return f;
  };
  const Frames alone = draw(0), shared = draw(3);
  EXPECT_TRUE(alone.whole == shared.whole) << "the whole world drawn anew";
  EXPECT_TRUE(alone.layered == shared.layered) << "over the still layer";
}

TEST_F(BattlePictures, TheSettingsPopupOpensOverTheBattle) {
  BootToMenu(true);
  PlayToMatch();
  TapNamed("SettingsButton");
  h.Step(h.FramesFor(0.4));
  Picture("battle-settings");
  EXPECT_TRUE(Panel(At(ScreenOf("GameplaySettingsPopup")))) << "the popup's panel covers the middle";
  EXPECT_TRUE(AnyNear(ScreenOf("QuitButton"), 4, Reddish)) << "with its leave button";
}

TEST_F(BattlePictures, BothEndPanelsShowTheirResultRewardsAndWayBack) {
  BootToMenu(true);
  PlayToMatch();
  Publish<GameWonEvent>();
  h.Step(h.FramesFor(4));
  Picture("battle-victory");
  EXPECT_TRUE(AnyNear(ScreenOf("LeaveButton"), 3, Green)) << "the continue button";
  // The coin chip's icon sits at its left end.
  EXPECT_TRUE(AnyNear(ScreenOf("CoinHolder") + engine::Vector2(-42, 0), 10, Gold)) << "the coin icon of the reward";
  TapNamed("LeaveButton");
  ASSERT_TRUE(ReachScene(Constants::MenuScene));

  h.Step(h.FramesFor(1));
  PlayToMatch();
  Publish<GameLostEvent>();
  h.Step(h.FramesFor(4));
  Picture("battle-defeat");
  EXPECT_TRUE(AnyNear(ScreenOf("LeaveButton"), 3, Green)) << "the home button";
  EXPECT_TRUE(AnyNear(ScreenOf("DefeatImage"), 20, Reddish)) << "the defeat picture";
}

}  // namespace
}  // namespace Quorvane::testing
