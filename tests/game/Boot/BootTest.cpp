/*
 * Starts the game from its real boot scene and checks the road to the menu: the save is loaded and
 * written, the services take their switches from it, the bar fills, and after 2.5 s the menu is
 * requested. `Boot` only loads the scene; the boot sequence itself runs once frames are stepped,
 * so tests can look at the state before and after it. One frame is 1/64 s, which makes 2.5 s
 * exactly 160 frames.
 */
#include <gtest/gtest.h>

#include "../common/TestFiles.h"

#include <fstream>
#include <sstream>

#include "Core/AudioManager.h"
#include "Core/Bootstrapper.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Core/VibrationManager.h"
#include "Scenes/GameLauncher.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/image.h"

namespace Quorvane {
namespace {

using testing::ReadFile;

// The real boot scene in a headless world.
struct BootTest : ::testing::Test {
  engine::testing::Harness h;
  void Boot() {
    GameLauncher::RegisterScenes(h.world());
    h.world().LoadSceneNow(GameLauncher::BootScene);
  }
  engine::Image* Bar() {
    auto* boot = h.world().FindObjectOfType<Bootstrapper>();
    // Null both when the bootstrapper is gone, as after the change to the menu, and when it has no
    // bar.
    return boot ? boot->FillBar.Get() : nullptr;
  }
};

TEST_F(BootTest, RequestsTheMenuExactlyAfterTwoAndAHalfSecondsWithTheBarFull) {
  Boot();
  int frame = 0, requestedAt = -1;
  double timeAtRequest = -1;
  float fillAtRequest = -1;
  engine::Handle<engine::Image> bar;
  // Looks at each frame after its updates and tweens, before the end of frame runs the load.
  h.world().AddPhaseHook(engine::Phase::Render, [&] {
    ++frame;
    // Looked up once and kept, as soon as the bootstrapper can be found.
    if (!bar) bar = Bar();
    // The test on requestedAt keeps the first frame that sees the request; later ones must not
    // overwrite it.
    if (requestedAt < 0 && h.world().pendingSceneLoad() == Constants::MenuScene) {
      requestedAt = frame;
      timeAtRequest = h.world().time().time();
      fillAtRequest = bar ? bar->fillAmount() : -1;
    }
  });
  h.Step();  // the boot sequence runs in the first frame
  ASSERT_NE(LocalDB::Instance, nullptr);
  EXPECT_TRUE(LocalDB::Instance->DataLoaded());
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "GameData.json")) << "the save is written before the bar fills";
  h.Step(200);
  // The clock reads 2.5 s (160 frames of 1/64 s) when the menu is asked for, and not a frame before.
  EXPECT_EQ(requestedAt, 160);
  // An exact comparison works because 1/64 and 2.5 are both exact in binary, so adding up the
  // frames brings no rounding error.
  EXPECT_DOUBLE_EQ(timeAtRequest, 2.5);
  EXPECT_FLOAT_EQ(fillAtRequest, 1.0f);
  EXPECT_EQ(h.world().activeScene()->name(), Constants::MenuScene);
  EXPECT_NE(LocalDB::Instance, nullptr) << "the services survive the scene change";
  EXPECT_NE(h.world().Find("LocalDB"), nullptr);
  EXPECT_EQ(h.world().Find("Bootstrapper"), nullptr);
}

TEST_F(BootTest, WithoutABarTheMenuStillComesAfterTheSameWait) {
  // Still needed although this test has its own boot scene, because the menu it leads to is
  // registered here.
  GameLauncher::RegisterScenes(h.world());
  h.world().RegisterScene("BareBoot", [](engine::Scene& s) {
    auto& boot = s.CreateObject("Bootstrapper").AddComponent<Bootstrapper>();
    auto& db = s.CreateObject("LocalDB").AddComponent<LocalDB>();
    db.Configure({"Swordsman"}, {"Swordsman"}, 1);
    boot.LocalDB = &db;
  });
  h.world().LoadSceneNow("BareBoot");
  // 159 frames make 2.484 s, one short of the wait. The next frame reaches 2.5 s, and the menu is
  // active by the time that step returns.
  h.Step(159);
  EXPECT_EQ(h.world().activeScene()->name(), "BareBoot");
  h.Step();
  EXPECT_EQ(h.world().activeScene()->name(), Constants::MenuScene);
}

TEST_F(BootTest, ServicesTakeTheirSwitchesOnlyOnceTheSaveIsLoaded) {
  Boot();
  auto* audio = AudioManager::Instance;
  auto* vibration = VibrationManager::Instance;
  ASSERT_TRUE(audio && vibration);
  // No frame has been stepped yet, so the services exist but the save has not reached them. If the
  // switches were on already, the later checks could not show where they came from.
  EXPECT_FALSE(audio->AudioState);
  EXPECT_FALSE(vibration->VibrationState);
  h.Step(3);
  EXPECT_TRUE(audio->AudioState);
  EXPECT_TRUE(audio->MusicState);
  EXPECT_TRUE(vibration->VibrationState);
  EXPECT_TRUE(h.log().Contains("[Audio Manager] Audio state: True"));
  EXPECT_TRUE(h.log().Contains("[Vibration Manager] Vibration state: True"));
}

TEST_F(BootTest, ASecondRunLeavesTheSaveByteIdentical) {
  // Two runs one after the other over the same data folder (the fixture's world stays empty).
  auto run = [&] {
    engine::testing::Harness game;
    // Set before the boot scene loads, so that both runs read and write the same save.
    game.world().application().setPersistentDataPath(h.dataDir());
    GameLauncher::RegisterScenes(game.world());
    game.world().LoadSceneNow(GameLauncher::BootScene);
    // 200 frames pass the menu request at frame 160, so each run covers the menu's start as well
    // as the boot.
    game.Step(200);
    EXPECT_EQ(game.log().Count(engine::LogLevel::Error), 0);
    return ReadFile(h.dataDir() / "GameData.json");
  };
  std::string first = run();
  // Makes sure the save really lists units; two equal but empty saves would prove nothing.
  ASSERT_NE(first.find("\"Units\":[{"), std::string::npos) << first;
  EXPECT_EQ(run(), first);
}

// Colour of a screen pixel, compared by channel within a tolerance.
::testing::AssertionResult Near(engine::Color got, int r, int g, int b, int tol = 24) {
  int dr = std::abs(got.R8() - r), dg = std::abs(got.G8() - g), db = std::abs(got.B8() - b);
  if (dr <= tol && dg <= tol && db <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << int(got.R8()) << "," << int(got.G8()) << "," << int(got.B8())
                                       << " wanted " << r << "," << g << "," << b;
}

TEST_F(BootTest, LoadingBarAndThenTheMenuCountersOnScreen) {
  auto& renderer = h.world().Service<engine::Renderer>();
  // Comes before Boot so that the loading screen is drawn to this device from the first frame.
  renderer.SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
  Boot();
  // 1.5 s of the 2.5 s wait leaves the bar partly filled, so a point near its left end and one
  // near its right end must differ. The second 1.5 s brings the clock to 3 s, past the change to
  // the menu.
  h.Step(h.FramesFor(1.5));
  engine::RenderDevice& d = *renderer.device();
  EXPECT_TRUE(Near(d.ReadPixel(20, 20), 24, 34, 56)) << "loading background";
  EXPECT_TRUE(Near(d.ReadPixel(100, 288), 92, 200, 110)) << "the filled part of the bar";
  EXPECT_FALSE(Near(d.ReadPixel(440, 288), 92, 200, 110)) << "the part still to fill";
  h.Step(h.FramesFor(1.5));
  ASSERT_EQ(h.world().activeScene()->name(), Constants::MenuScene);
  h.Step();
  EXPECT_TRUE(Near(d.ReadPixel(8, 700), 40, 82, 120)) << "menu background, beside the arena cards";
  // Even with the wide tolerance the two icons cannot be confused: the coin needs red of at least
  // 195, the gem at most 180.
  EXPECT_TRUE(Near(d.ReadPixel(97, 915), 255, 204, 64, 60)) << "the coin icon";
  EXPECT_TRUE(Near(d.ReadPixel(317, 915), 120, 220, 255, 60)) << "the gem icon";
}

}  // namespace
}  // namespace Quorvane
