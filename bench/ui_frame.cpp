/*
 * Times one world step over a menu-like UI tree drawn to a headless 540 x 960 device. Screen's
 * constructor builds the whole tree once and keeps pointers to the first card's price label and
 * bar fill. BM_UiFrame then changes only those two widgets before each step, so the rest of the
 * tree stays as it was built.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// A menu-like screen at 540 x 960: 50 cards in a grid inside a masked scroll view, each with six images
// (frame, icon, bar back, bar fill, button, badge) and four labels: 300 images and 200 labels, all on
// screen. One label and one bar change every frame, as a timer and a progress bar would.
struct Screen {
  std::unique_ptr<World> world = std::make_unique<World>();
  // Both point at components inside world, so they are valid only while world lives.
  Text* timer = nullptr;
  Image* bar = nullptr;

  Screen() {
    World& w = *world;
    w.time().setFixedStep(1.0 / 60);
    w.Service<Renderer>().SetDevice(RenderDevice::CreateHeadless(540, 960));
    auto& sprites = w.Service<SpriteLibrary>();
    Sprite rounded = sprites.RoundedRect(16), coin = sprites.Get("coin"), circle = sprites.Circle();

    Object& root = w.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<CanvasScaler>();
    // The root comes from CreateObject, not CreateUiObject, so this dereference relies on the
    // components added above having brought a RectTransform.
    RectTransform& canvas = *root.GetComponent<RectTransform>();

    RectTransform& view = CreateUiObject(w, "view", &canvas);
    view.Stretch();
    view.gameObject().AddComponent<Image>().setColor({0.1f, 0.1f, 0.15f, 1});
    view.gameObject().AddComponent<RectMask2D>();
    RectTransform& content = CreateUiObject(w, "content", &view);
    content.Stretch();
    auto& grid = content.gameObject().AddComponent<GridLayoutGroup>();
    // Five columns take 5 x 200 + 4 x 16 + 2 x 8 = 1080 units across.
    grid.cellSize = {200, 372};
    grid.spacing = {16, 12};
    grid.padding = {8, 8, 8, 8};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 5;
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.content = content;
    scroll.horizontal = false;

    // The anchors are fractions of the parent and the size delta is zero, so the anchors alone set
    // the size: on a 200-wide card, 0.2 to 0.8 gives an icon 120 wide.
    auto image = [&](RectTransform& parent, const char* name, Vector2 min, Vector2 max, Color color,
                     const Sprite& sprite) -> Image& {
      RectTransform& rt = CreateUiObject(w, name, &parent);
      rt.setAnchors(min, max);
      rt.setSizeDelta({0, 0});
      Image& img = rt.gameObject().AddComponent<Image>();
      img.setColor(color);
      img.setSprite(sprite);
      if (sprite.sliced()) img.type = Image::Type::Sliced;
      return img;
    };
    auto label = [&](RectTransform& parent, const char* name, Vector2 min, Vector2 max, std::string s) -> Text& {
      RectTransform& rt = CreateUiObject(w, name, &parent);
      rt.setAnchors(min, max);
      rt.setSizeDelta({0, 0});
      Text& t = rt.gameObject().AddComponent<Text>();
      t.setText(std::move(s));
      t.setFontSize(28);
      t.alignment = TextAnchor::MiddleCenter;
      // The price label covers the same rect as the button, so it must not take the pointer's
      // hits.
      t.raycastTarget = false;
      return t;
    };
    for (int i = 0; i < 50; ++i) {
      RectTransform& card = CreateUiObject(w, "card" + std::to_string(i), &content);
      image(card, "frame", {0, 0}, {1, 1}, {0.25f, 0.3f, 0.45f, 1}, rounded);
      image(card, "icon", {0.2f, 0.55f}, {0.8f, 0.85f}, {1, 0.85f, 0.2f, 1}, coin);
      image(card, "barBack", {0.1f, 0.42f}, {0.9f, 0.47f}, {0.2f, 0.2f, 0.2f, 1}, Sprite{});
      Image& fill = image(card, "barFill", {0.1f, 0.42f}, {0.9f, 0.47f}, {0.3f, 0.9f, 0.3f, 1}, Sprite{});
      // Set after the helper returns, because the helper picks a type from the sprite alone.
      fill.type = Image::Type::Filled;
      fill.setFillAmount((i % 10) / 10.0f);
      Image& button = image(card, "button", {0.1f, 0.05f}, {0.9f, 0.2f}, {0.2f, 0.7f, 0.3f, 1}, rounded);
      button.gameObject().AddComponent<Button>();
      image(card, "badge", {0.8f, 0.88f}, {0.95f, 0.97f}, {0.9f, 0.2f, 0.2f, 1}, circle);
      label(card, "name", {0, 0.86f}, {1, 1}, "Unit " + std::to_string(i));
      label(card, "level", {0, 0.3f}, {1, 0.4f}, "Lv <color=#FFD000>" + std::to_string(i % 7 + 1) + "</color>");
      // Evaluated as (i * 3) % 20, so card 7 shows "1 / 20".
      label(card, "progress", {0, 0.47f}, {1, 0.55f}, std::to_string(i * 3 % 20) + " / 20");
      Text& price = label(card, "price", {0.1f, 0.05f}, {0.9f, 0.2f}, std::to_string(100 * (i + 1)));
      if (i == 0) {
        timer = &price;
        bar = &fill;
      }
    }
    // One step before timing starts keeps the first pass over the new tree out of the measured
    // loop.
    w.Step();
  }
};

void BM_UiFrame(benchmark::State& state) {
  Screen screen;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // Runs from 10 to 59 and wraps, so the text differs on every frame but keeps its length of
    // four characters.
    screen.timer->setText("0:" + std::to_string(10 + frame % 50));
    // Climbs by a sixtieth a frame to 59/60, then drops to 0.
    screen.bar->setFillAmount((frame % 60) / 60.0f);
    screen.world->Step();
  }
  state.counters["draws"] = screen.world->Service<Renderer>().framesDrawn();
}
// Each repetition calls the function again and so builds a new Screen.
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
