#include "Scenes/MenuScene.h"

#include "CoinSystem/CoinTextController.h"
#include "CoinSystem/GemTextController.h"
#include "Scenes/UiFactory.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

// An icon and a number in a rounded chip at the top of the screen.
template <class Counter>
Counter& CounterChip(engine::RectTransform& canvas, const char* name, float x, const char* icon, engine::Color tint) {
  auto& chip = UiFactory::Rect(canvas, name, {0.5f, 1.0f}, {x, -90}, {360, 96});
  UiFactory::Image(chip, engine::Color::FromBytes(12, 18, 32, 220), UiFactory::Rounded(chip, 40));
  auto& iconRect = UiFactory::Rect(chip, "Icon", {0.0f, 0.5f}, {54, 0}, {80, 80});
  UiFactory::Image(iconRect, tint, UiFactory::Icon(iconRect, icon));
  auto& textRect = UiFactory::Rect(chip, "Amount", {0.5f, 0.5f}, {40, 0}, {240, 80});
  auto& label = UiFactory::Label(textRect, "0", 52, engine::Color::White(), engine::TextAnchor::MiddleLeft, true);
  auto& counter = chip.gameObject().AddComponent<Counter>();
  counter._text = &label;
  return counter;
}

}  // namespace

void MenuScene::Build(engine::Scene& scene) {
  engine::RectTransform& canvas = UiFactory::Canvas(scene, "MenuCanvas");
  UiFactory::Image(UiFactory::Stretch(canvas, "Background"), engine::Color::FromBytes(40, 82, 120));
  CounterChip<CoinTextController>(canvas, "Coins", -220, "coin", engine::Color::FromBytes(255, 204, 64));
  CounterChip<GemTextController>(canvas, "Gems", 220, "gem", engine::Color::FromBytes(120, 220, 255));
}

}  // namespace Quorvane
