#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../Arena/MenuFixture.h"
#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/render/render_device.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {
namespace {

// The real menu drawn off screen at 540 x 960, probed where a colour proves what the player sees.
struct MenuScreenshotTest : testing::MenuFixture {
  engine::Renderer* renderer = nullptr;
  MenuScreenshotTest() {
    renderer = &h.world().Service<engine::Renderer>();
    renderer->SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
  }
  engine::RenderDevice& Device() { return *renderer->device(); }
  // The screen pixel at an object's pivot, moved by (dx, dy) pixels.
  engine::Vector2 At(engine::Component& c, float dx = 0, float dy = 0) {
    engine::Vector3 p = c.transform().position();
    return {p.x + dx, p.y + dy};
  }
  ::testing::AssertionResult Near(engine::Vector2 at, engine::Color want, float tol = 0.05f) {
    engine::Color got = Device().ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    bool ok = std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << at.x << ", " << at.y << ") is " << got.r << " " << got.g << " "
                                         << got.b << "; want " << want.r << " " << want.g << " " << want.b;
  }
  // Writes the frame; QUORVANE_KEEP_SCREENSHOTS names a folder to keep a copy in.
  void Shoot(const std::string& name) {
    renderer->screenshotPath = h.dataDir() / (name + ".png");
    h.Step();
    EXPECT_TRUE(renderer->WriteScreenshot());
    if (const char* keep = std::getenv("QUORVANE_KEEP_SCREENSHOTS"))
      std::filesystem::copy_file(renderer->screenshotPath, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  TabNavigatorPanel& Tabs() { return *h.world().FindObjectOfType<TabNavigatorPanel>(true); }
};

const engine::Color kMeadowBg = engine::Color::FromBytes(40, 82, 120);

TEST_F(MenuScreenshotTest, TheHomeTabAfterTheFirstWinIsNotDimmedOnceTheGuidedStepsAreDone) {
  Given([](GameData& d) {
    d.IsGameplayTutorialCompleted = d.IsDeckCardUpgradeTutorialCompleted = d.IsBaseUpgradeTutorialCompleted = true;
  });
  Enter();
  h.Step(h.FramesFor(4));  // past the moment the deck step's mask used to darken the menu
  Shoot("home-after-first-win");
  EXPECT_TRUE(Near({8, 700}, kMeadowBg)) << "the background beside the carousel keeps its colour";
  auto& play = *Named("PlayButton")->GetComponent<engine::Button>();
  EXPECT_TRUE(Near(At(play, -110, 0), engine::Color::FromBytes(70, 200, 90), 0.08f)) << "Play stays bright green";
  // No seam between the slices of a rounded button or tab: every pixel along a row is its fill.
  for (float dx = -110; dx <= 110; dx += 1)
    ASSERT_TRUE(Near(At(play, dx, -36), engine::Color::FromBytes(70, 200, 90), 0.08f)) << "Play, " << dx;
  auto& deckTab = *Named("DeckTab")->GetComponent<engine::RectTransform>();
  for (float dx = -45; dx <= 45; dx += 1)
    ASSERT_TRUE(Near(At(deckTab, dx, -17), engine::Color::FromBytes(60, 100, 180))) << "Deck tab, " << dx;
}

TEST_F(MenuScreenshotTest, TheHeadquartersTabShowsWhichUpgradesTheGemsCover) {
  // 9 gems: health and attack (8) are covered, resource generation (10) is not.
  Given([](GameData& d) {
    d.IsGameplayTutorialCompleted = d.IsDeckCardUpgradeTutorialCompleted = d.IsBaseUpgradeTutorialCompleted = true;
    d.Gems = 9;
  });
  Enter();
  Tabs().OpenBaseUpgradePanel();
  h.Step(h.FramesFor(0.5));
  Shoot("headquarters");
  BaseMenu& base = *h.world().FindObjectOfType<BaseMenu>(true);
  const engine::Color green = engine::Color::FromBytes(60, 190, 90);
  const engine::Color grey(0.38f, 0.41f, 0.47f);
  // Just inside the lower edge of each button, below its gem and price.
  EXPECT_TRUE(Near(At(*base.Health.UpgradeButton, 0, -25), green));
  EXPECT_TRUE(Near(At(*base.CoinGen.UpgradeButton, 0, -25), grey)) << "the 10-gem button looks unaffordable";
}

TEST_F(MenuScreenshotTest, ALockedArenaCardShowsOneLockAndNoEmptyRewardBox) {
  Enter();
  Carousel().SetIndex(1);
  ASSERT_TRUE(SettleCarousel());
  Shoot("locked-arena");
  engine::Object* card = Named("ArenaCard_1");
  ASSERT_NE(card, nullptr);
  engine::Transform* rewards = nullptr;
  for (int i = 0; i < card->transform().childCount(); ++i)
    if (card->transform().GetChild(i).gameObject().name() == "Rewards") rewards = &card->transform().GetChild(i);
  ASSERT_NE(rewards, nullptr);
  // Where the reward box sat, the card's own panel shows over the background.
  const engine::Color panel = engine::Color::FromBytes(18, 28, 50);
  const engine::Color bg = engine::Color::FromBytes(88, 92, 110);  // Stone Pass tints the background
  const float a = 235.0f / 255;
  engine::Vector3 p = rewards->position();
  EXPECT_TRUE(Near({p.x, p.y}, engine::Color(panel.r * a + bg.r * (1 - a), panel.g * a + bg.g * (1 - a),
                                              panel.b * a + bg.b * (1 - a))));
  // The card's picture is the arena's locked picture, not a second lock.
  engine::Object* image = nullptr;
  for (int i = 0; i < card->transform().childCount(); ++i)
    if (card->transform().GetChild(i).gameObject().name() == "ArenaImage") image = &card->transform().GetChild(i).gameObject();
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->GetComponent<engine::Image>()->sprite().name, "lock");
}

TEST_F(MenuScreenshotTest, TheDeckTabKeepsItsCardsInsideItsView) {
  Given([](GameData& d) { d.IsGameplayTutorialCompleted = d.IsDeckCardUpgradeTutorialCompleted = true; });
  Enter();
  Tabs().OpenDeckPanel();
  h.Step(h.FramesFor(0.5));
  DeckMenu& deck = *h.world().FindObjectOfType<DeckMenu>(true);
  // Scroll the deck up under the counters: what leaves the view is not drawn over them.
  deck.scrollRect->setEnabled(false);  // held where it is, as under a finger
  if (auto* content = deck.scrollRect->content.Get())
    content->setAnchoredPosition({content->anchoredPosition().x, content->anchoredPosition().y + 400});
  h.Step();
  Shoot("deck");
  engine::Object* coins = Named("Coins");
  ASSERT_NE(coins, nullptr);
  const engine::Color chip = engine::Color::FromBytes(12, 18, 32);
  engine::Vector3 c = coins->transform().position();
  // The chip's dark face between its icon and its number, unclouded by a card frame.
  EXPECT_TRUE(Near({c.x - 40, c.y - 18}, chip, 0.12f));
  EXPECT_TRUE(deck.DeckCards[0]->gameObject().activeInHierarchy());
}

TEST_F(MenuScreenshotTest, AStandingMenuLeavesOutTheCardsPastTheCarouselAndRendersNoTextAgain) {
  Given([](GameData& d) {
    d.IsGameplayTutorialCompleted = d.IsDeckCardUpgradeTutorialCompleted = d.IsBaseUpgradeTutorialCompleted = true;
  });
  Enter();
  ASSERT_TRUE(SettleCarousel());
  h.Step(h.FramesFor(2));
  auto& canvases = h.world().Service<engine::CanvasSystem>();
  auto drawnInAFrame = [&] {
    const int before = canvases.graphicsDrawn();
    h.Step();
    return canvases.graphicsDrawn() - before;
  };
  auto& fonts = h.world().Service<engine::TextRenderer>();
  const int rendered = fonts.renderCount();
  const int standing = drawnInAFrame();
  h.Step(60);
  EXPECT_EQ(fonts.renderCount(), rendered) << "every label is drawn from its cache";
  EXPECT_EQ(drawnInAFrame(), standing);

  // The first arena is centred; the third lies wholly past the viewport, so hiding it draws no less.
  ASSERT_EQ(Carousel().CurrentIndex(), 0);
  Named("ArenaCard_2")->SetActive(false);
  EXPECT_EQ(drawnInAFrame(), standing);
  Named("Coins")->SetActive(false);
  EXPECT_LT(drawnInAFrame(), standing) << "what is seen counts";
}

}  // namespace
}  // namespace Quorvane
