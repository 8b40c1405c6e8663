/*
 * Prepares the saved data and then holds the boot scene for a fixed time before the menu.
 * LoadGameData and Init are called before the tween is created, so the bar shows elapsed time and
 * not loading progress.
 */
#include "Core/Bootstrapper.h"

#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Currency/CurrencyManager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"

namespace Quorvane {

void Bootstrapper::Start() {
  auto& tweens = engine::TweenManager::Of(world());
  world().time().setTargetFrameRate(60);
  if (auto* bar = FillBar.Get()) bar->setFillAmount(0);
  // The save is loaded ahead of the currency Init so that a record exists when the cache is
  // filled.
  if (auto* db = LocalDB.Get()) db->LoadGameData();
  else engine::Log::Error("[Bootstrapper] No LocalDB in the boot scene; the save was not loaded");
  if (auto* currency = CurrencyManager.Get()) currency->Init();

  engine::World* w = &world();
  auto loadMenu = [w] { w->LoadScene(Constants::MenuScene); };
  if (engine::Image* bar = FillBar.Get()) {
    engine::Handle<engine::Image> handle(bar);
    // If the bar is gone the getter answers 1, the tween's end value.
    _fill = tweens.To([handle] { return handle ? handle->fillAmount() : 1.0f; },
                      [handle](float v) {
                        if (auto* b = handle.Get()) b->setFillAmount(v);
                      },
                      1.0f, LoadingSeconds)
                .SetLink(gameObject())
                .OnComplete(loadMenu);
  } else {
    // Without a bar the menu still comes after the same wait.
    _fill = tweens.DelayedCall(LoadingSeconds, loadMenu).SetLink(gameObject());
  }
}

}  // namespace Quorvane
