/*
 * Renders the two guided moments off screen and measures how bright chosen pixels are. The fixture
 * installs the render device before a test boots the game, and WithAndWithout() then reads the
 * same points with the dimming overlay shown and hidden. Comparing the two readings, not fixed
 * colours, keeps the checks independent of the artwork under the overlay. A picture of the dimmed
 * state is saved along the way for people to look at.
 */
#include <cstdlib>

#include "FirstMatchRun.h"
#include "Gameplay/Units/BaseUnit.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"

namespace Quorvane {
namespace {

// Weights add up to 1, so white gives 1, black 0, and a ratio of two results compares brightness
// directly.
float Luma(engine::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Headless pictures of the two guided moments, probed where the dimmer must and must not be.
struct TutorialPictures : testing::FirstMatchRun {
  TutorialPictures() {
    // The size fixes the pixel space for the probes: literal points such as (270, 880) must lie
    // within 540 x 960.
    world().Service<engine::Renderer>().SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
  }
  engine::RenderDevice& Device() { return *world().Service<engine::Renderer>().device(); }
  float LumaAt(engine::Vector2 p) { return Luma(Device().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y))); }
  // Brightness at the points with the overlay shown and, for the same frame, hidden.
  std::vector<std::pair<float, float>> WithAndWithout(engine::Object& overlay, const std::vector<engine::Vector2>& points) {
    std::vector<std::pair<float, float>> out;
    h.Step();
    Save();
    // The second value is a placeholder, filled in by index after the overlay has been hidden.
    for (auto p : points) out.push_back({LumaAt(p), 0});
    overlay.SetActive(false);
    // Hiding the overlay shows in the pixels only after another frame has been drawn.
    h.Step();
    for (size_t i = 0; i < points.size(); ++i) out[i].second = LumaAt(points[i]);
    overlay.SetActive(true);
    return out;
  }
  void Save() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = std::string(info->name()) + ".png";
    EXPECT_TRUE(Device().SaveScreenshot(h.dataDir() / file));
    // The extra copy is made only when the variable is set, and its result is not checked, so a
    // bad folder does not fail the test.
    if (const char* dir = std::getenv("QUORVANE_SCREENSHOTS")) Device().SaveScreenshot(std::filesystem::path(dir) / file);
  }
};

TEST_F(TutorialPictures, TheFrozenFirstMatchDimsAllButTheHeadquarters) {
  Boot();
  Play();
  ASSERT_TRUE(StepToFreeze());
  h.Step(h.FramesFor(0.2));
  BaseUnit* hq = nullptr;
  for (BaseUnit* b : world().FindObjectsOfType<BaseUnit>(true))
    if (b->IsPlayer()) hq = b;
  ASSERT_NE(hq, nullptr);
  const engine::Vector2 inside = ScreenOf(hq->transform().position());
  const engine::Vector2 outside{270, 880};  // the far side of the map
  auto probes = WithAndWithout(*Hint()->TutorialCanvas.Get(), {inside, outside});
  EXPECT_NEAR(probes[0].first, probes[0].second, 0.03f) << "clear inside the hole";
  // Less than half the undimmed brightness is required. The last check keeps this meaningful,
  // since a point that is black anyway could not show dimming.
  EXPECT_LT(probes[1].first, probes[1].second * 0.5f) << "dimmed outside";
  EXPECT_GT(probes[1].second, 0.05f) << "something to dim";
}

TEST_F(TutorialPictures, TheCardStepDimsAllButTheDeckTabUnderItsHand) {
  Boot();
  ReopenMenu([](GameData& d) { d.IsGameplayTutorialCompleted = true; });
  // Runs past the card step's 3.2 s delay, so the mask and the hand are up before they are
  // checked.
  h.Step(h.FramesFor(3.6));
  auto* tabs = Find<TabNavigatorPanel>();
  ASSERT_TRUE(tabs->DeckMask->activeSelf());
  ASSERT_TRUE(tabs->DeckHandIcon()->gameObject().activeInHierarchy());
  const engine::Vector2 tab = Centre(*tabs->_deckUpgradeTab) + engine::Vector2{0, -30};
  const engine::Vector2 elsewhere = Centre(*tabs->_homeTab);
  const engine::Vector2 hand = Centre(*tabs->DeckHandIcon());
  auto probes = WithAndWithout(*tabs->DeckMask.Get(), {tab, elsewhere});
  EXPECT_NEAR(probes[0].first, probes[0].second, 0.03f) << "clear over the deck tab";
  EXPECT_LT(probes[1].first, probes[1].second * 0.5f) << "dimmed elsewhere";
  // The hand draws over the dimmer: somewhere in its box the white icon shows.
  bool white = false;
  for (int dx = -20; dx <= 20 && !white; dx += 2)
    for (int dy = -20; dy <= 20 && !white; dy += 2) white = LumaAt(hand + engine::Vector2{float(dx), float(dy)}) > 0.9f;
  EXPECT_TRUE(white);
}

}  // namespace
}  // namespace Quorvane
