/*
 * Tests how the arena carousel on the home screen chooses the arena to play, and how that choice
 * is saved, repaired and drawn. Tests prepare the game data with Given, open the menu with Enter
 * and then move the carousel or press Play. Data() is the state in memory and Saved() the stored
 * one; comparing them tells a passing preview from a settled choice. The last test renders the
 * screen headlessly and reads single pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "MenuFixture.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Quorvane {
namespace {

struct ArenaCarouselTest : testing::MenuFixture {
  // Arena 1 is opened, while arena 2 stays locked for the tests that need a locked card. The 500
  // coins cover the fee of 50 that Play takes. Call it before Enter.
  void TwoUnlocked() {
    Given([](GameData& d) {
      d.Arenas[1].IsUnlocked = d.Arenas[1].IsUnlockedShown = true;
      d.TotalTrophies = 200;
      d.Coins = 500;
    });
  }
};

TEST_F(ArenaCarouselTest, TheCurrentArenaFollowsTheCentredUnlockedCardAndIsSavedWhenItSettles) {
  TwoUnlocked();
  Enter();
  EXPECT_EQ(Carousel().CenteredIndex(), 0);
  Carousel().SetIndex(1);
  // SetIndex alone is not enough: the arena is saved once the carousel has come to rest, so the
  // checks have to wait for that.
  ASSERT_TRUE(SettleCarousel());
  EXPECT_EQ(Data().CurrentArenaIndex, 1);
  EXPECT_EQ(Saved().CurrentArenaIndex, 1);
  EXPECT_EQ(Arenas().ArenaPanel.Get(), Arenas().ArenaPanels()[1].Get());
  Carousel().SetIndex(2);
  ASSERT_TRUE(SettleCarousel());
  // The centred panel and the current arena part ways here: the panel moves on to card 2, while
  // the index stays at 1, the last unlocked card that was centred.
  EXPECT_EQ(Arenas().ArenaPanel.Get(), Arenas().ArenaPanels()[2].Get()) << "a locked card is still centred";
  EXPECT_EQ(Data().CurrentArenaIndex, 1);
  EXPECT_EQ(Saved().CurrentArenaIndex, 1);
  // The next visit opens on the saved arena.
  Enter();
  EXPECT_EQ(Carousel().CenteredIndex(), 1);
  EXPECT_EQ(Arenas().ArenaPanel.Get(), Arenas().ArenaPanels()[1].Get());
}

TEST_F(ArenaCarouselTest, APreviewMovesTheCurrentArenaInMemoryOnly) {
  TwoUnlocked();
  Enter();
  // Called directly, without moving the carousel, so no settling can follow and save the index:
  // memory goes to 1 and the save stays at 0.
  Arenas().OnCenterPreview(1, nullptr, 12, false);
  EXPECT_EQ(Data().CurrentArenaIndex, 1);
  EXPECT_EQ(Saved().CurrentArenaIndex, 0);
  Arenas().OnCenterPreview(2, nullptr, 12, false);
  EXPECT_EQ(Data().CurrentArenaIndex, 1) << "locked arenas are previewed, never made current";
}

TEST_F(ArenaCarouselTest, PlayOnTheCentredArenaJumpsToItAndBlocksTheCarousel) {
  TwoUnlocked();
  Enter();
  Carousel().SetIndex(1);
  ASSERT_TRUE(SettleCarousel());
  Arenas().OnPlayClicked();
  // The scene load is only pending at this point, so blocked input keeps the player from moving to
  // another card in the meantime.
  EXPECT_TRUE(Carousel().inputBlocked);
  ASSERT_NE(BattleProperties::CurrentArenaProps, nullptr);
  EXPECT_EQ(BattleProperties::CurrentArenaProps->Name, "Stone Pass");
  // 500 less the entry fee of 50.
  EXPECT_EQ(Data().Coins, 450);
  EXPECT_EQ(h.world().pendingSceneLoad(), Constants::GameScene);
}

TEST_F(ArenaCarouselTest, PlayTakesTheCardCentredAtThePressEvenWithoutASettledSnap) {
  TwoUnlocked();
  Enter();
  // Without this, moving the content could fire a preview that names the second card, and Play
  // would no longer have to find it by itself.
  Carousel().firePreviewWhileDragging = false;
  // Left at the second card by a fling that has not settled yet: no event has named it.
  Carousel().JumpToIndex(0);
  auto* content = Carousel().content.Get();
  // Moves the content itself, bypassing SetIndex and JumpToIndex: the second card is in the centre
  // while the current arena is still 0.
  content->setAnchoredPositionX(content->anchoredPosition().x - 860);
  EXPECT_EQ(Data().CurrentArenaIndex, 0);
  Arenas().OnPlayClicked();
  ASSERT_NE(BattleProperties::CurrentArenaProps, nullptr);
  EXPECT_EQ(BattleProperties::CurrentArenaProps->Name, "Stone Pass");
  // Play stores the arena it found together with the reduced coins, though no snap has settled to
  // save it.
  EXPECT_EQ(Saved().CurrentArenaIndex, 1);
  EXPECT_EQ(Saved().Coins, 450);
}

TEST_F(ArenaCarouselTest, ASavedCurrentArenaThatIsGoneOrLockedFallsBackToTheLastUnlocked) {
  // 7 stands for an arena that is gone, 2 is a locked one and -1 lies below the range. All three
  // have to end at 1, the last unlocked arena.
  for (int bad : {7, 2, -1}) {
    SCOPED_TRACE(bad);
    // Set up afresh in each round, because the round before has already repaired the index and
    // saved it.
    TwoUnlocked();
    Given([bad](GameData& d) { d.CurrentArenaIndex = bad; });
    Enter();
    EXPECT_EQ(Data().CurrentArenaIndex, 1);
    EXPECT_EQ(Saved().CurrentArenaIndex, 1);
    EXPECT_EQ(Carousel().CenteredIndex(), 1);
  }
  EXPECT_TRUE(Home().Play()) << "the repaired arena plays";
}

// The home tab on a 540 x 960 screen: half the canvas's units per pixel.
TEST_F(ArenaCarouselTest, ScreenshotShowsTheCentredCardPlayButtonAndArenaBackground) {
  auto& renderer = h.world().Service<engine::Renderer>();
  renderer.SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
  Given([](GameData& d) { d.Coins = 1234; });
  Enter();
  // A second of frames gives anything still moving after Enter time to come to rest before pixels
  // are read.
  h.Step(h.FramesFor(1));
  engine::RenderDevice& d = *renderer.device();
  auto near = [&](int x, int y, engine::Color want) {
    engine::Color got = d.ReadPixel(x, y);
    // About 10 of 255 colour levels per channel.
    const float tol = 0.04f;
    bool ok = std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol;
    return ok ? ::testing::AssertionSuccess()
              : ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << got.r << " " << got.g << " "
                                              << got.b << "; want " << want.r << " " << want.g << " " << want.b;
  };
  // The Play button's green, left of its label.
  EXPECT_TRUE(near(150, 200, engine::Color::FromBytes(70, 200, 90)));
  // Meadow Fields tints the background, beside the carousel.
  EXPECT_TRUE(near(8, 700, engine::Color::FromBytes(40, 82, 120)));
  // The centred card's panel colour over the background, and the fee chip's white.
  engine::Color panel = engine::Color::FromBytes(18, 28, 50);
  engine::Color bg = engine::Color::FromBytes(40, 82, 120);
  // The panel is not quite opaque, so the expected colour is a blend. With a about 0.922, red is
  // 18 * 0.922 + 40 * 0.078, or about 19.7 of 255.
  float a = 235.0f / 255;
  EXPECT_TRUE(near(100, 580, engine::Color(panel.r * a + bg.r * (1 - a), panel.g * a + bg.g * (1 - a),
                                            panel.b * a + bg.b * (1 - a), 1)));
  EXPECT_TRUE(near(140, 275, engine::Color::White()));
  // The tab bar along the bottom: the open home tab is lit, brighter than the locked headquarters tab.
  EXPECT_GT(d.ReadPixel(125, 80).b, d.ReadPixel(15, 80).b + 0.1f);
  // The path is set and a frame stepped before WriteScreenshot is called; the file lands in the
  // harness's data directory.
  renderer.screenshotPath = h.dataDir() / "home.png";
  h.Step();
  EXPECT_TRUE(renderer.WriteScreenshot());
  // The copy is made only if the variable is set. Without overwrite_existing, copy_file would
  // throw on a second run, when the target is already there.
  if (const char* keep = std::getenv("QUORVANE_KEEP_SCREENSHOT")) std::filesystem::copy_file(renderer.screenshotPath, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace Quorvane
