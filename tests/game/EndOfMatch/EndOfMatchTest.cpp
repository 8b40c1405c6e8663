// The end-of-match screens: which panel opens, when the match is settled in the save, and what the
// way back tells the menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ArenaSystem/ArenaProps.h"
#include "Core/LocalDB.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/GameEndCanvas.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Common/MenuProperties.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "LevelPanelSystem/LevelWinPanel.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/di/scope.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/game/common/SavedGame.h"

namespace Quorvane {
namespace {

// Sets up a battle scene with its own scope, save, message brokers and both end panels. Tests
// change the save through Data(), publish a result with Won() or Lost(), and step past the
// two-second wait before they look at the settlement.
struct EndOfMatch : ::testing::Test {
  engine::testing::Harness h;
  engine::Scene* battle = nullptr;
  LocalDB* db = nullptr;
  GameEndCanvas* canvas = nullptr;
  LevelWinPanel* win = nullptr;
  LevelLosePanel* lose = nullptr;
  engine::Text *trophies = nullptr, *coins = nullptr, *gems = nullptr;
  engine::RectTransform *gemChip = nullptr, *coinChip = nullptr, *button = nullptr;
  bool menuLoaded = false;

  void SetUp() override {
    // The save and the menu and battle properties outlive a single test, so they are put back to
    // known values before the scene is built.
    LocalDB::Clear();
    MenuProperties::CanShowCoins = MenuProperties::CanShowGems = false;
    MenuProperties::CoinAmount = MenuProperties::GemAmount = 0;
    MenuProperties::IsComeBackFromWinPanel = MenuProperties::IsComeBackFromLosePanel = false;
    MenuProperties::CanShowProgressBar = false;
    // A win adds 30 trophies and a loss takes 20; the expected numbers in the tests follow from
    // these.
    auto arena = std::make_shared<ArenaProps>();
    arena->WinAmount = 30;
    arena->LoseAmount = 20;
    BattleProperties::CurrentArenaProps = arena;
    BattleProperties::LevelPassCoinReward = 50;
    BattleProperties::LevelPassGemReward = 2;
    // Differ from the level rewards of 50 and 2 so that a test can tell which pair was credited.
    // The zero gems also cover the case of a reward with nothing to show.
    BattleProperties::TutorialCompleteCoinAmount = 100;
    BattleProperties::TutorialCompleteGemAmount = 0;
    // Stands in for the menus: loading it just records that the way back was taken.
    h.world().RegisterScene("MenuScene", [this](engine::Scene&) { menuLoaded = true; });
    h.world().RegisterScene("Battle", [this](engine::Scene& s) {
      // The scope has to exist before the database, brokers and canvas can be registered in it.
      auto& sc = engine::Scope::Install(s);
      db = &s.CreateObject("LocalDB").AddComponent<LocalDB>();
      db->Configure({}, {}, 2);
      sc.RegisterInstance(*db);
      sc.RegisterBroker<GameWonEvent>();
      sc.RegisterBroker<GameLostEvent>();
      sc.Register<MatchState>().AsEntryPoint();
      engine::Object& root = s.CreateObject("GameEndCanvas");
      canvas = &root.AddComponent<GameEndCanvas>();
      win = &s.CreateObject("Win", &root.transform()).AddComponent<LevelWinPanel>();
      lose = &s.CreateObject("Lose", &root.transform()).AddComponent<LevelLosePanel>();
      trophies = &Label(s, win->transform(), "Trophies");
      coins = &Label(s, win->transform(), "Coins");
      gems = &Label(s, win->transform(), "Gems");
      coinChip = &s.CreateObject("CoinChip", &win->transform()).AddComponent<engine::RectTransform>();
      gemChip = &s.CreateObject("GemChip", &win->transform()).AddComponent<engine::RectTransform>();
      button = &s.CreateObject("Continue", &win->transform()).AddComponent<engine::RectTransform>();
      // The panel's fields are filled by hand because there is no authored layout in this scene.
      win->_trophiesAmountText = trophies;
      win->_coinRewardAmountText = coins;
      win->_gemRewardAmountText = gems;
      win->_coinHolder = coinChip;
      win->_gemHolder = gemChip;
      win->_continueButton = button;
      win->_trophiesPanel = &s.CreateObject("Line", &win->transform()).AddComponent<engine::CanvasGroup>();
      lose->_trophiesAmountText = &Label(s, lose->transform(), "Trophies");
      // Registered last, when both panels hang below the canvas and their fields are set, so
      // nothing it reads on starting is still empty.
      sc.RegisterInstance(*canvas).AsEntryPoint();
    });
    // Loading runs the callback above, which fills the fixture's pointers; db is null until then.
    // The save is loaded before the first frame, so the entry points start with game data in
    // place.
    battle = h.world().LoadSceneNow("Battle");
    db->LoadGameData();
    h.Step();
  }

  static engine::Text& Label(engine::Scene& s, engine::Transform& parent, const char* name) {
    return s.CreateObject(name, &parent).AddComponent<engine::Text>();
  }

  // Valid after SetUp has loaded the save. Changes made through the reference stay in memory until
  // something saves them.
  GameData& Data() { return *db->GameData(); }
  engine::Scope& Scope() { return *engine::Scope::Of(*battle); }
  // Uses the broker registered in the battle's scope, the same one its listeners resolve.
  void Won() { Scope().Resolve<engine::Broker<GameWonEvent>>()->Publish({}); }
  void Lost() { Scope().Resolve<engine::Broker<GameLostEvent>>()->Publish({}); }
  // Converts seconds to frames at 64 per second, rounded to the nearest: 1.9 s is 121.6 and gives
  // 122, 2.1 s is 134.4 and gives 134. The two-second wait is 128 frames, so these land on either
  // side of it.
  static int Frames(double seconds) { return static_cast<int>(seconds * 64 + 0.5); }
};

TEST_F(EndOfMatch, TheCanvasHidesUntilTheMatchIsDecidedAndOpensTheMatchingPanel) {
  EXPECT_FALSE(canvas->gameObject().activeSelf());
  EXPECT_EQ(canvas->WinPanel(), win);
  EXPECT_EQ(canvas->LosePanel(), lose);
  Won();
  EXPECT_TRUE(canvas->gameObject().activeSelf());
  h.Step(Frames(2.1));
  EXPECT_TRUE(win->IsSettled());
  EXPECT_FALSE(lose->IsSettled());
}

TEST_F(EndOfMatch, AWinIsSettledTwoSecondsAfterTheMessageNotBefore) {
  // With the tutorial done, the win pays the level rewards instead of the tutorial amounts.
  Data().IsGameplayTutorialCompleted = true;
  Data().Coins = 10;
  Won();
  h.Step(Frames(1.9));
  EXPECT_FALSE(win->IsSettled());
  EXPECT_EQ(Data().Coins, 10);
  // 122 + 13 = 135 frames in all, past the 128 of the wait.
  h.Step(Frames(0.2));
  ASSERT_TRUE(win->IsSettled());
  EXPECT_EQ(Data().Arenas[0].Trophies, 30);
  EXPECT_EQ(Data().TotalTrophies, 30);
  // 10 coins already owned + 50 for the level.
  EXPECT_EQ(Data().Coins, 60);
  EXPECT_EQ(Data().Gems, 2);
  EXPECT_TRUE(MenuProperties::CanShowCoins);
  EXPECT_EQ(MenuProperties::CoinAmount, 50);
  EXPECT_TRUE(MenuProperties::CanShowGems);
  EXPECT_EQ(trophies->text(), "+30");
  EXPECT_EQ(coins->text(), "50");
  EXPECT_EQ(gems->text(), "2");
}

TEST_F(EndOfMatch, TheFirstWinCreditsTheTutorialAmountsAndShowsThemEvenWhenZero) {
  Won();
  h.Step(Frames(2.1));
  // A fresh save has the tutorial open; this win closes it and pays 100 coins and 0 gems in place
  // of the level's 50 and 2.
  EXPECT_TRUE(Data().IsGameplayTutorialCompleted);
  EXPECT_EQ(Data().Coins, 100);
  EXPECT_EQ(Data().Gems, 0);
  EXPECT_EQ(coins->text(), "100");
  EXPECT_TRUE(MenuProperties::CanShowGems) << "the tutorial shows both rewards whatever they are";
  EXPECT_FALSE(gemChip->gameObject().activeSelf()) << "no gems, no gem chip";
}

TEST_F(EndOfMatch, ZeroLevelRewardsShowTheCoinChipButRaiseNoFlags) {
  Data().IsGameplayTutorialCompleted = true;
  // Replaces the rewards from SetUp. The menu flags start false there, so the checks below show
  // that a reward of zero does not raise them.
  BattleProperties::LevelPassCoinReward = 0;
  BattleProperties::LevelPassGemReward = 0;
  Won();
  h.Step(Frames(2.1));
  EXPECT_TRUE(coinChip->gameObject().activeSelf());
  EXPECT_EQ(coins->text(), "0");
  EXPECT_FALSE(gemChip->gameObject().activeSelf());
  EXPECT_FALSE(MenuProperties::CanShowCoins);
  EXPECT_FALSE(MenuProperties::CanShowGems);
}

TEST_F(EndOfMatch, AnArenaWhoseRewardsWereShownKeepsItsOwnCount) {
  Data().IsGameplayTutorialCompleted = true;
  Data().Arenas[0].IsRewardsShown = true;
  Data().Arenas[0].Trophies = 200;
  Won();
  h.Step(Frames(2.1));
  // The arena keeps its 200, but the overall total still takes the win: 0 + 30.
  EXPECT_EQ(Data().Arenas[0].Trophies, 200);
  EXPECT_EQ(Data().TotalTrophies, 30);
}

TEST_F(EndOfMatch, TrophiesNearTheIntLimitStopThereInsteadOfWrapping) {
  Data().IsGameplayTutorialCompleted = true;
  // The three values would pass the limit by different amounts: 30 trophies on top by 20 in the
  // arena and by 1 in the total, and 50 coins by 45.
  Data().Arenas[0].Trophies = 2147483647 - 10;
  Data().TotalTrophies = 2147483647 - 29;
  Data().Coins = 2147483647 - 5;
  Won();
  h.Step(Frames(2.1));
  ASSERT_TRUE(win->IsSettled());
  // Read back from the save, so the limit is checked on what was stored as well as on what was
  // computed.
  const GameData saved = testing::SavedGame();
  EXPECT_EQ(saved.Arenas[0].Trophies, 2147483647);
  EXPECT_EQ(saved.TotalTrophies, 2147483647);
  EXPECT_EQ(saved.Coins, 2147483647);
}

TEST_F(EndOfMatch, ALossThatGivesTrophiesStopsAtTheIntLimitToo) {
  auto arena = std::make_shared<ArenaProps>();
  // The smallest int cannot be negated within int. Subtracting it from 2147483637 gives
  // 4294967285, which has to be cut to 2147483647. It is written as a difference because
  // 2147483648 on its own does not fit an int.
  arena->LoseAmount = -2147483647 - 1;  // a careless arena list: the loss subtracts a negative amount
  BattleProperties::CurrentArenaProps = arena;
  Data().Arenas[0].Trophies = 2147483647 - 10;
  Lost();
  h.Step(Frames(2.1));
  ASSERT_TRUE(lose->IsSettled());
  EXPECT_EQ(testing::SavedGame().Arenas[0].Trophies, 2147483647);
}

// Arena trophies before and after a loss of 20, and whether the arena's rewards were already
// shown.
struct LossCase {
  int before;
  bool rewardsShown;
  int after;
};
struct Losses : EndOfMatch, ::testing::WithParamInterface<LossCase> {};

TEST_P(Losses, TakeTrophiesDownToZeroAndTouchNothingElse) {
  const LossCase c = GetParam();
  Data().Arenas[0].Trophies = c.before;
  Data().Arenas[0].IsRewardsShown = c.rewardsShown;
  // Values other than zero, so that a reset would show up as well as an addition or subtraction.
  Data().TotalTrophies = 77;
  Data().Coins = 5;
  Lost();
  h.Step(Frames(2.1));
  ASSERT_TRUE(lose->IsSettled()) << "a loss that changes no number still saves";
  EXPECT_EQ(Data().Arenas[0].Trophies, c.after);
  EXPECT_EQ(Data().TotalTrophies, 77);
  EXPECT_EQ(Data().Coins, 5);
  EXPECT_FALSE(Data().IsGameplayTutorialCompleted);
  EXPECT_EQ(lose->_trophiesAmountText->text(), "-20") << "the line shows the full amount";
}

// 50 - 20 = 30; 12 - 20 would be negative and stops at 0; with the rewards already shown, 12 stays
// as it is.
INSTANTIATE_TEST_SUITE_P(Arena, Losses,
                         ::testing::Values(LossCase{50, false, 30}, LossCase{12, false, 0}, LossCase{12, true, 12}));

TEST_F(EndOfMatch, LeavingDuringTheWaitSettlesNothing) {
  Data().IsGameplayTutorialCompleted = true;
  Won();
  h.Step(Frames(1));
  // Destroyed one second into the wait. Two more seconds pass the moment of settlement, and the
  // rewards must not arrive without the panel.
  h.world().Destroy(win->gameObject());
  h.Step(Frames(2));
  EXPECT_EQ(Data().Coins, 0);
  EXPECT_EQ(Data().TotalTrophies, 0);
}

TEST_F(EndOfMatch, TheLeaveButtonAppearsOnUnscaledTime) {
  Won();
  // Just past the settlement: the button is already active but still at scale 0, so its growth can
  // be watched from the start.
  h.Step(Frames(2.0) + 1);
  ASSERT_TRUE(button->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(button->transform().localScale().x, 0);
  // Stops scaled time. An animation that followed it would stay at 0, yet the button must reach
  // full size within the next 1.9 s.
  h.world().time().setTimeScale(0);
  h.Step(Frames(0.9));
  EXPECT_FLOAT_EQ(button->transform().localScale().x, 0) << "still in its first pause";
  h.Step(Frames(1.0));
  EXPECT_NEAR(button->transform().localScale().x, 1, 1e-3);
  h.world().time().setTimeScale(1);
}

TEST_F(EndOfMatch, ContinueTellsTheMenusWhichPanelItCameFrom) {
  win->Continue();
  EXPECT_TRUE(MenuProperties::IsComeBackFromWinPanel);
  EXPECT_TRUE(MenuProperties::CanShowProgressBar);
  // The scene change is not expected at once; two frames give it time to happen.
  h.Step(2);
  EXPECT_TRUE(menuLoaded);
}

TEST_F(EndOfMatch, ContinueFromTheLossPanel) {
  // Starts from the opposite flag to prove that leaving by the loss panel clears it, since the
  // menus should see one origin.
  MenuProperties::IsComeBackFromWinPanel = true;
  lose->Continue();
  EXPECT_FALSE(MenuProperties::IsComeBackFromWinPanel);
  EXPECT_TRUE(MenuProperties::IsComeBackFromLosePanel);
  EXPECT_TRUE(MenuProperties::CanShowProgressBar);
  h.Step(2);
  EXPECT_TRUE(menuLoaded);
}

// The first match-end message decides the match. A later one (a projectile still in flight, the
// other headquarters, a resign after the end), before or after the settlement, opens no second
// panel and settles nothing more.
struct LaterMessage {
  bool firstWon;
  bool laterWon;
};
struct LaterMessages : EndOfMatch, ::testing::WithParamInterface<LaterMessage> {};

TEST_P(LaterMessages, ChangeNothingOnDisk) {
  const LaterMessage c = GetParam();
  Data().IsGameplayTutorialCompleted = true;
  Data().Arenas[0].Trophies = 100;
  // Puts the 100 trophies on disk first, so the final read compares against a known stored state.
  db->SaveGameData();
  auto send = [&](bool won) { won ? Won() : Lost(); };
  send(c.firstWon);
  h.Step(Frames(1));
  // Arrives one second in, during the first result's wait. The next one comes at three seconds,
  // after the settlement, and the last three seconds would be enough for a second settlement to
  // finish.
  send(c.laterWon);
  h.Step(Frames(2));
  send(c.laterWon);
  h.Step(Frames(3));

  EXPECT_EQ(win->IsSettled(), c.firstWon);
  EXPECT_EQ(lose->IsSettled(), !c.firstWon);
  const GameData saved = testing::SavedGame();
  // Settled exactly once: 100 + 30 or 100 - 20. A repeated win would give 160 and a win followed
  // by a loss 110.
  EXPECT_EQ(saved.Arenas[0].Trophies, c.firstWon ? 130 : 80);
  EXPECT_EQ(saved.TotalTrophies, c.firstWon ? 30 : 0);
  EXPECT_EQ(saved.Coins, c.firstWon ? 50 : 0);
  EXPECT_EQ(saved.Gems, c.firstWon ? 2 : 0);
}

// Covers the four pairings, so a repeat of the same result is tested along with a contradicting
// one.
INSTANTIATE_TEST_SUITE_P(FirstDecides, LaterMessages,
                         ::testing::Values(LaterMessage{true, false}, LaterMessage{true, true},
                                           LaterMessage{false, true}, LaterMessage{false, false}));

TEST_F(EndOfMatch, AResultTheSaveFileDidNotTakeIsNotSettled) {
  // A folder where the file should be: the write cannot replace it.
  const auto path = FileManager::GetFullPath(LocalDB::_gameDataFileName);
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  Data().IsGameplayTutorialCompleted = true;
  Won();
  h.Step(Frames(2.1));
  // The panel counts as settled only when the save has gone through, not when the numbers in
  // memory have changed.
  EXPECT_FALSE(win->IsSettled());
  EXPECT_GE(h.log().Count(engine::LogLevel::Error, "could not be saved"), 1);
  // The path now holds a folder, which has to go before a save file can be written there again.
  std::filesystem::remove_all(path);
}

}  // namespace
}  // namespace Quorvane
