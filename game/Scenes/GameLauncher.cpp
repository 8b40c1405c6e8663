/*
 * Registers the scenes before anything else, because the requested name, or the boot scene when
 * none is given, is checked against them, and an unknown name ends the launch before any scene
 * loads.
 */
#include "Scenes/GameLauncher.h"

#include <cstdio>

#include "Core/Utils/Constants.h"
#include "Gameplay/InputModule/AutoPlayer.h"
#include "Scenes/BootScene.h"
#include "Scenes/DirectStart.h"
#include "Scenes/GameScene.h"
#include "Scenes/MenuScene.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Quorvane {

void GameLauncher::RegisterScenes(engine::World& world) {
  world.RegisterScene(BootScene, &BootScene::Build);
  world.RegisterScene(Constants::MenuScene, &MenuScene::Build);
  GameScene::Register(world);
  DirectStart::Register(world);
}

bool GameLauncher::Launch(engine::World& world, const LaunchOptions& options) {
  RegisterScenes(world);
  // Both branches give a temporary string, and binding it to this const reference keeps it alive
  // until the function returns.
  const std::string& first = options.scene.empty() ? std::string(BootScene) : options.scene;
  if (!world.HasScene(first)) {
    std::fprintf(stderr, "quorvane: there is no scene named '%s'\n", first.c_str());
    return false;
  }
  if (first != BootScene) DirectStart::Prepare(world);
  world.LoadSceneNow(first);
  if (options.autoplay) AutoPlayer::Create(world);
  return true;
}

}  // namespace Quorvane
