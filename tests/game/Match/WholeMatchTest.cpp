// One whole match through the real scenes: boot, the menu's Play pressed through the pointer, the
// battle played by the automated player, the end panel, its way back pressed, and the menu again.
#include <gtest/gtest.h>

#include "ArenaSystem/ArenaProps.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/MatchEndChecks.h"
#include "Gameplay/InputModule/AutoPlayer.h"
#include "Gameplay/InputModule/AutoPlayerScreen.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "LevelPanelSystem/LevelWinPanel.h"
#include "QuitGameSystem/QuitGameOverlay.h"
#include "ResignSystem/ResignOverlay.h"
#include "Scenes/GameLauncher.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

struct WholeMatch : ::testing::Test {
  engine::testing::Harness h;

  void SetUp() override { GameLauncher::RegisterScenes(h.world()); }

  bool InScene(const char* name) { return h.world().activeScene() && h.world().activeScene()->name() == name; }

  // Waits for the button to take a press at its centre, then presses it there.
  bool Press(const char* name, double seconds) {
    engine::Vector2 at;
    bool found = h.StepUntil(
        [&] {
          const auto buttons = AutoPlayerScreen::Buttons(h.world());
          const AutoPlayerScreen::Pressable* button = AutoPlayerScreen::Named(buttons, name);
          if (button) at = button->centre;
          return button != nullptr;
        },
        h.FramesFor(seconds));
    if (found) h.Tap(at);
    return found;
  }
};

TEST_F(WholeMatch, FromTheMenuThroughOneSettledBattleAndBack) {
  h.world().LoadSceneNow(GameLauncher::BootScene);
  h.Step();
  // A player past the guided first run, with trophies a loss can take.
  GameData& record = *LocalDB::Instance->GameData();
  record.IsGameplayTutorialCompleted = record.IsDeckCardUpgradeTutorialCompleted =
      record.IsBaseUpgradeTutorialCompleted = true;
  record.Arenas.at(0).Trophies = 100;
  record.TotalTrophies = 100;
  LocalDB::Instance->SaveGameData();

  ASSERT_TRUE(h.StepUntil([&] { return InScene(Constants::MenuScene); }, h.FramesFor(5)));
  h.Step(h.FramesFor(2));
  ASSERT_TRUE(Press(AutoPlayer::PlayButton, 5)) << "no Play button to press";
  ASSERT_TRUE(h.StepUntil([&] { return InScene(Constants::GameScene); }, h.FramesFor(5)));
  // What the match starts from: the entry fee, if any, is already paid.
  const auto before = MatchEndChecks::ReadSaved(h.world());
  ASSERT_TRUE(before);
  AutoPlayer& player = AutoPlayer::Create(h.world());

  LevelWinPanel* win = nullptr;
  LevelLosePanel* lose = nullptr;
  ASSERT_TRUE(h.StepUntil(
      [&] {
        win = h.world().FindObjectOfType<LevelWinPanel>(true);
        lose = h.world().FindObjectOfType<LevelLosePanel>(true);
        return win && lose && (win->IsSettled() || lose->IsSettled());
      },
      h.FramesFor(150)))
      << "the match never settled";
  EXPECT_GT(player.DragsStarted(), 0) << "the automated player played cards";
  h.world().Destroy(player.gameObject());
  const bool won = win->IsSettled();
  // A surrender or a leave confirmed after the result changes nothing.
  auto* resign = h.world().FindObjectOfType<ResignOverlay>(true);
  auto* quit = h.world().FindObjectOfType<QuitGameOverlay>(true);
  ASSERT_TRUE(resign && quit);
  resign->OnClick_Yes();
  quit->OnClick_Yes();
  // Dying units reach their pools, late projectiles land; still one panel, one settlement.
  h.Step(h.FramesFor(2.5));
  EXPECT_TRUE(InScene(Constants::GameScene)) << "the leave confirmation did not leave";
  EXPECT_NE(win->IsSettled(), lose->IsSettled()) << "one panel";
  const auto saved = MatchEndChecks::ReadSaved(h.world());
  ASSERT_TRUE(saved);
  ASSERT_NE(BattleProperties::CurrentArenaProps, nullptr);
  const GameData expected = MatchEndChecks::Settled(*before, *BattleProperties::CurrentArenaProps, won);
  EXPECT_EQ(saved->TotalTrophies, expected.TotalTrophies);
  EXPECT_EQ(saved->Arenas.at(0).Trophies, expected.Arenas.at(0).Trophies);
  EXPECT_EQ(saved->Coins, expected.Coins);
  EXPECT_EQ(saved->Gems, expected.Gems);
  for (const std::string& rule : MatchEndChecks::CheckBattle(h.world())) ADD_FAILURE() << rule;
  EXPECT_EQ(h.world().time().timeScale(), 1);

  // The way back is this test's to press.
  ASSERT_TRUE(Press(AutoPlayer::EndPanelButton, 5)) << "no way back on the end panel";
  ASSERT_TRUE(h.StepUntil([&] { return InScene(Constants::MenuScene); }, h.FramesFor(5)));
  h.Step(h.FramesFor(3));
  const auto back = MatchEndChecks::ReadSaved(h.world());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->TotalTrophies, expected.TotalTrophies) << "the menu settles nothing more";
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0) << [&] {
    std::string lines;
    for (const auto& e : h.log().Entries())
      if (e.level == engine::LogLevel::Error) lines += e.message + "\n";
    return lines;
  }();
}

}  // namespace
}  // namespace Quorvane
