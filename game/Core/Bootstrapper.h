#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
}

namespace Quorvane {

class CurrencyManager;
class LocalDB;

// The boot sequence: loads the save, fills the currency cache, fills the loading bar over 2.5 s and
// then replaces the boot scene with the menu.
class Bootstrapper : public engine::Component {
 public:
  static constexpr float LoadingSeconds = 2.5f;

  engine::Handle<Quorvane::LocalDB> LocalDB;
  engine::Handle<Quorvane::CurrencyManager> CurrencyManager;
  engine::Handle<engine::Image> FillBar;

  void Start() override;

 private:
  engine::Tween _fill;
};

}  // namespace Quorvane
