#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../common/TestFiles.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Scenes/GameLauncher.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane::testing {

// The real game in a headless world: the boot scene from a fresh save, then the menus and battles
// it leads to, driven through pointer events.
struct TutorialRun : ::testing::Test {
  engine::testing::Harness h;

  engine::World& world() { return h.world(); }
  std::string SceneName() { return world().activeScene() ? world().activeScene()->name() : ""; }

  void Boot() {
    GameLauncher::RegisterScenes(world());
    world().LoadSceneNow(GameLauncher::BootScene);
    ASSERT_TRUE(h.StepUntil([&] { return SceneName() == Constants::MenuScene; }, 400));
  }
  GameData& Data() { return *LocalDB::Instance->GameData(); }
  nlohmann::json Saved() { return nlohmann::json::parse(ReadFile(h.dataDir() / LocalDB::_gameDataFileName)); }
  // The menu again, as after a match, with the save changed first.
  template <class F>
  void ReopenMenu(F change) {
    change(Data());
    LocalDB::Instance->SaveGameData();
    world().LoadScene(Constants::MenuScene);
    h.Step(2);
  }

  static engine::Vector2 Centre(const engine::RectTransform& rect) {
    auto c = rect.GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  void Tap(const engine::RectTransform& rect) { h.Tap(Centre(rect)); }
  void Tap(const engine::Button* button) {
    ASSERT_NE(button, nullptr);
    Tap(button->rectTransform());
  }
  int EnabledButtons() {
    int n = 0;
    for (engine::Button* b : world().FindObjectsOfType<engine::Button>(true)) n += b->enabled();
    return n;
  }
  int AllButtons() { return static_cast<int>(world().FindObjectsOfType<engine::Button>(true).size()); }
  template <class T>
  T* Find() {
    return world().FindObjectOfType<T>(true);
  }
};

}  // namespace Quorvane::testing
