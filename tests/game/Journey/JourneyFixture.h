#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "Core/GameData.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "FindOpponent/FindOpponentOverlay.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Scenes/GameLauncher.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane::testing {

// The whole game as a player meets it: boot, the menu, Play, the battle, the end panel and back,
// through the real scenes, a headless picture and the pointer.
struct JourneyFixture : ::testing::Test {
  engine::testing::Harness h;
  engine::RenderDevice* device = nullptr;

  JourneyFixture() {
    BattleProperties::Map.clear();
    BattleProperties::AIBrain.reset();
    auto& renderer = h.world().Service<engine::Renderer>();
    renderer.SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
    device = renderer.device();
    GameLauncher::RegisterScenes(h.world());
  }

  std::string Scene() const {
    engine::Scene* s = const_cast<engine::testing::Harness&>(h).world().activeScene();
    return s ? s->name() : "";
  }
  bool ReachScene(const std::string& name, double seconds = 10) {
    return h.StepUntil([&] { return Scene() == name; }, h.FramesFor(seconds));
  }
  GameData& Data() { return *LocalDB::Instance->GameData(); }

  // Boots into the menu; the guided first match already played when asked, and the record changed
  // as given before the menu reads it.
  void BootToMenu(bool firstMatchDone, const std::function<void(GameData&)>& given = {}) {
    h.world().LoadSceneNow(GameLauncher::BootScene);
    h.Step();
    ASSERT_NE(LocalDB::Instance, nullptr);
    if (firstMatchDone) {
      Data().IsGameplayTutorialCompleted = true;
      Data().IsDeckCardUpgradeTutorialCompleted = true;
      Data().IsBaseUpgradeTutorialCompleted = true;
    }
    if (given) given(Data());
    if (firstMatchDone || given) LocalDB::Instance->SaveGameData();
    ASSERT_TRUE(ReachScene(Constants::MenuScene));
    h.Step(h.FramesFor(1));
  }

  // Each picture is kept under the name given (QUORVANE_KEEP_SCREENSHOTS names a folder to keep them in).
  void Picture(const std::string& name) {
    const char* keep = std::getenv("QUORVANE_KEEP_SCREENSHOTS");
    std::filesystem::path dir = keep ? std::filesystem::path(keep) : h.dataDir();
    auto& renderer = h.world().Service<engine::Renderer>();
    renderer.screenshotPath = dir / (name + ".png");
    h.Step();
    EXPECT_TRUE(renderer.WriteScreenshot()) << name;
  }

  // Where a point of the world is drawn, in the picture's pixels.
  engine::Vector2 OnScreen(engine::Vector3 world) {
    engine::Vector3 s = engine::Camera::main(h.world())->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  engine::Object* Named(const std::string& name) { return h.world().Find(name); }
  engine::Vector2 ScreenOf(const std::string& name) {
    engine::Object* o = Named(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    engine::Vector3 p = o->transform().position();
    return {p.x, p.y};
  }
  void TapNamed(const std::string& name) {
    h.Tap(ScreenOf(name));
    h.Step();
  }

  // Play in the menu, then waits out the opponent search until the match runs.
  void PlayToMatch() {
    TapNamed("PlayButton");
    ASSERT_TRUE(ReachScene(Constants::GameScene));
    ASSERT_TRUE(h.StepUntil([&] { return !h.world().FindObjectOfType<FindOpponentOverlay>(); }, h.FramesFor(10)));
  }
};

}  // namespace Quorvane::testing
