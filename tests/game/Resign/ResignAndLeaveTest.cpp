/*
 * Drives the settings popup, the leave and resign confirmations and the battle's buttons, then
 * checks runtime flags, saved values, trophies and published events. The two ways out differ:
 * leaving takes the trophies itself, saves and loads the menu, while resigning only publishes a
 * GameLostEvent and leaves the trophies alone. Once that event has been published, by whatever
 * route, both confirmations must do nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ArenaSystem/ArenaProps.h"
#include "Core/Utils/Constants.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/InputModule/InputManager.h"
#include "GameplaySettingsSystem/GameplaySettingsPopup.h"
#include "QuitGameSystem/QuitGameOverlay.h"
#include "ResignSystem/ResignOverlay.h"
#include "engine/render/sprite_shapes.h"
#include "engine/ui/image.h"
#include "tests/game/Menu/common/MenuTestWorld.h"

namespace Quorvane {
namespace {

using testing::MenuTestWorld;

// The tests tell sprites apart by name alone, so no image data is needed.
engine::Sprite Named(const char* name) {
  engine::Sprite s;
  s.name = name;
  return s;
}

// A battle-like scene: the save's services, a GameLostEvent broker, the popup and both overlays.
struct BattleUiTest : ::testing::Test {
  MenuTestWorld m{{"A"}, {"A"}, 2};
  GameplaySettingsPopup* popup = nullptr;
  QuitGameOverlay* quit = nullptr;
  ResignOverlay* resign = nullptr;
  int lost = 0;
  engine::Subscription lostSub;
  bool menuLoaded = false;

  BattleUiTest() {
    // The menu scene has no content here; its builder only records that a load took place.
    m.h.world().RegisterScene(Constants::MenuScene, [this](engine::Scene&) { menuLoaded = true; });
    m.scope->RegisterBroker<GameLostEvent>();
    m.scope->Register<MatchState>().AsEntryPoint();
    // Counts losses from any publisher, so a test can tell one loss from none or two. The
    // subscription is kept in a member to last for the whole test.
    lostSub = m.scope->Resolve<engine::Broker<GameLostEvent>>()->Subscribe([this](const GameLostEvent&) { ++lost; });
    m.Build([&] {
      engine::RectTransform& canvas = m.Ui("Canvas");
      engine::RectTransform& p = m.Ui("Settings", &canvas);
      popup = &p.gameObject().AddComponent<GameplaySettingsPopup>();
      popup->_switchOn = Named("on");
      popup->_switchOff = Named("off");
      popup->_handleOn = Named("knobOn");
      popup->_handleOff = Named("knobOff");
      // Builds one switch, a background with a knob under it, and stores both in the popup's
      // handles, which are passed by reference. The knob gets its own image because its sprite
      // changes with the state too.
      auto track = [&](const char* name, engine::Handle<engine::Image>& bg, engine::Handle<engine::RectTransform>& knob) {
        engine::RectTransform& t = m.Ui(name, &p);
        bg = &t.gameObject().AddComponent<engine::Image>();
        engine::RectTransform& k = m.Ui("Knob", &t);
        k.gameObject().AddComponent<engine::Image>();
        knob = &k;
      };
      track("Music", popup->_musicBg, popup->_musicHandle);
      track("Audio", popup->_audioBg, popup->_audioHandle);
      track("Vibration", popup->_vibrationBg, popup->_vibrationHandle);
      // The popup and both overlays begin hidden, as Show is what brings them up.
      p.gameObject().SetActive(false);
      quit = &m.Ui("Quit", &canvas).gameObject().AddComponent<QuitGameOverlay>();
      quit->gameObject().SetActive(false);
      resign = &m.Ui("Resign", &canvas).gameObject().AddComponent<ResignOverlay>();
      resign->gameObject().SetActive(false);
    });
    auto props = std::make_shared<ArenaProps>();
    props->LoseAmount = 20;
    BattleProperties::CurrentArenaProps = props;
    // Matches the index that Arena() reads, so a penalty applied to some other arena would show up
    // as a failure.
    m.db->GameData()->CurrentArenaIndex = 1;
  }
  // The arena properties are static and would otherwise reach the next test.
  ~BattleUiTest() override { BattleProperties::CurrentArenaProps.reset(); }

  SerializableArena& Arena() { return m.db->GameData()->Arenas.at(1); }
};

TEST_F(BattleUiTest, ShowingReadsTheRuntimeFlagsNotTheSave) {
  // The runtime flag and the save are made to disagree, so the knob's place shows which one was
  // read: -35 is off, 35 is on.
  m.audio->AudioState = false;
  m.db->GameData()->IsAudioOn = true;
  popup->Show();
  EXPECT_FLOAT_EQ(popup->_audioHandle->anchoredPosition().x, -35);
  EXPECT_EQ(popup->_audioBg->sprite().name, "off");
  EXPECT_EQ(popup->_audioHandle->GetComponent<engine::Image>()->sprite().name, "knobOff");
  EXPECT_FLOAT_EQ(popup->_musicHandle->anchoredPosition().x, 35);
  EXPECT_EQ(popup->_vibrationBg->sprite().name, "on");
}

TEST_F(BattleUiTest, MusicOnPlaysTheBattleVolumeAndOffStopsAtOnce) {
  popup->Show();
  popup->OnClick_Music();
  EXPECT_FALSE(m.audio->MusicState);
  EXPECT_FALSE(m.Saved()["IsMusicOn"]);
  // Checked without a step in between: switching off does not wait for a fade.
  EXPECT_FALSE(m.music->isPlaying());
  popup->OnClick_Music();
  EXPECT_TRUE(m.audio->MusicState);
  EXPECT_TRUE(m.Saved()["IsMusicOn"]);
  EXPECT_TRUE(m.music->isPlaying());
  // Switching on fades the volume in. Half a second later it is still on its way, and after 1.1
  // seconds it must rest at exactly 0.3.
  m.h.Step(m.h.FramesFor(0.5));
  EXPECT_GT(m.music->volume(), 0.0f);
  EXPECT_LT(m.music->volume(), 0.3f);
  m.h.Step(m.h.FramesFor(0.6) + 1);
  EXPECT_FLOAT_EQ(m.music->volume(), 0.3f);
  EXPECT_FLOAT_EQ(popup->_musicHandle->anchoredPosition().x, 35);
}

TEST_F(BattleUiTest, ADoublePressEndsWhereItStartedAndKnobSlides) {
  popup->Show();
  popup->OnClick_Vibration();
  EXPECT_FALSE(m.vibration->VibrationState);
  EXPECT_FALSE(m.Saved()["IsVibrationOn"]);
  // Two frames leave the knob partway, so the second press has to turn a running slide around.
  m.h.Step(2);
  float mid = popup->_vibrationHandle->anchoredPosition().x;
  EXPECT_LT(mid, 35);
  EXPECT_GT(mid, -35);
  popup->OnClick_Vibration();
  EXPECT_TRUE(m.vibration->VibrationState);
  EXPECT_TRUE(m.Saved()["IsVibrationOn"]);
  // Both presses fall in the same frame. Flag, save and knob must still all end up on.
  popup->OnClick_Audio();
  popup->OnClick_Audio();
  EXPECT_TRUE(m.audio->AudioState);
  EXPECT_TRUE(m.Saved()["IsAudioOn"]);
  m.h.Step(m.h.FramesFor(0.15));
  EXPECT_FLOAT_EQ(popup->_vibrationHandle->anchoredPosition().x, 35);
  EXPECT_FLOAT_EQ(popup->_audioHandle->anchoredPosition().x, 35);
}

TEST_F(BattleUiTest, LeaveHidesThePopupAndAsksForConfirmation) {
  popup->Show();
  popup->OnClick_Leave();
  EXPECT_FALSE(popup->gameObject().activeSelf());
  EXPECT_TRUE(quit->gameObject().activeSelf());
  // Refusing must leave no trace: the menu is not loaded and no trophies are taken.
  quit->OnClick_No();
  m.h.Step(m.h.FramesFor(0.3));
  EXPECT_FALSE(menuLoaded);
  EXPECT_EQ(Arena().Trophies, 0);
}

TEST_F(BattleUiTest, OpeningThePopupDoesNotPauseTheMatch) {
  popup->Show();
  EXPECT_FLOAT_EQ(m.h.world().time().timeScale(), 1.0f);
}

// The loss comes last and defaults to 20, so a case names it only when it needs another one.
struct LeaveCase {
  int trophies;
  bool rewardsShown;
  int expected;
  int loseAmount = 20;
};

class LeavePenaltyTest : public BattleUiTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavePenaltyTest, LeavingTakesTheLossTrophiesSavesAndGoesToTheMenu) {
  const LeaveCase c = GetParam();
  // Replaces the fixture's properties so that each case can set its own loss.
  auto props = std::make_shared<ArenaProps>();
  props->LoseAmount = c.loseAmount;
  BattleProperties::CurrentArenaProps = props;
  Arena().Trophies = c.trophies;
  Arena().IsRewardsShown = c.rewardsShown;
  // Neither value is at its default, so a change to the total trophies or the coins would be
  // noticed. Leaving may touch only the current arena's trophies.
  m.db->GameData()->TotalTrophies = 77;
  m.db->GameData()->Coins = 5;
  quit->Show();
  quit->OnClick_Yes();
  EXPECT_EQ(Arena().Trophies, c.expected);
  // Read before any step: the penalty has to be in the save by the time the menu starts loading.
  EXPECT_EQ(m.Saved()["Arenas"][1]["Trophies"], c.expected);
  EXPECT_EQ(m.Saved()["TotalTrophies"], 77);
  EXPECT_EQ(m.db->GameData()->Coins, 5);
  // Leaving does not go through the loss event, which would count the defeat a second way.
  EXPECT_EQ(lost, 0);
  m.h.Step(2);
  EXPECT_TRUE(menuLoaded);
  EXPECT_EQ(m.h.world().activeScene()->name(), Constants::MenuScene);
}

// 50 - 20 gives 30, and 12 - 20 stops at 0. Once the arena's rewards have been shown, nothing is
// taken and 50 stays. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit
// an int.
INSTANTIATE_TEST_SUITE_P(Cases, LeavePenaltyTest,
                         ::testing::Values(LeaveCase{50, false, 30}, LeaveCase{12, false, 0},
                                           LeaveCase{50, true, 50},
                                           // a negative loss near the int limit stops there
                                           LeaveCase{2147483640, false, 2147483647, -2147483647 - 1}));

TEST_F(BattleUiTest, ResigningPublishesOneLossAndSlidesAway) {
  Arena().Trophies = 50;
  resign->Show();
  // Gives the overlay time to finish opening before the button is pressed.
  m.h.Step(m.h.FramesFor(0.35));
  resign->OnClick_Yes();
  EXPECT_EQ(lost, 1);
  // The defeat screen settles the trophies, not the overlay.
  EXPECT_EQ(Arena().Trophies, 50);
  m.h.Step(m.h.FramesFor(0.3));
  EXPECT_FALSE(resign->gameObject().activeSelf());
  EXPECT_FALSE(menuLoaded);
}

TEST_F(BattleUiTest, OnceTheMatchIsDecidedNeitherConfirmationDoesAnything) {
  Arena().Trophies = 50;
  // Writes the 50 to the save first, so the later check can tell an untouched save from one that a
  // penalty overwrote.
  m.db->SaveGameData();
  // Ends the match as any other defeat would. This publication is the single loss counted below.
  m.scope->Resolve<engine::Broker<GameLostEvent>>()->Publish(GameLostEvent{});
  resign->Show();
  resign->OnClick_Yes();
  EXPECT_EQ(lost, 1) << "no second loss";
  quit->Show();
  quit->OnClick_Yes();
  m.h.Step(m.h.FramesFor(0.3));
  EXPECT_EQ(Arena().Trophies, 50);
  EXPECT_EQ(m.Saved()["Arenas"][1]["Trophies"], 50);
  EXPECT_FALSE(menuLoaded) << "the end screen leads back, not the leave confirmation";
  EXPECT_FALSE(quit->gameObject().activeSelf());
}

TEST_F(BattleUiTest, ResignNoPublishesNothing) {
  resign->Show();
  resign->OnClick_No();
  m.h.Step(m.h.FramesFor(0.3));
  EXPECT_EQ(lost, 0);
  EXPECT_FALSE(resign->gameObject().activeSelf());
}

TEST_F(BattleUiTest, TheBattleButtonsOpenSettingsSetTheSpeedAndForceTheEnd) {
  // The fixture has no broker for wins, so one is added before the InputManager that publishes to
  // it is built.
  m.scope->RegisterBroker<GameWonEvent>();
  int won = 0;
  engine::Subscription wonSub =
      m.scope->Resolve<engine::Broker<GameWonEvent>>()->Subscribe([&](const GameWonEvent&) { ++won; });
  InputManager* buttons = nullptr;
  m.Build([&] { buttons = &m.h.world().CreateObjectIn(*m.scene, "Input").AddComponent<InputManager>(); });
  buttons->OpenSettingsPopup();
  EXPECT_TRUE(popup->gameObject().activeSelf());
  // The speed buttons act on the world's time scale, so the second one has to bring it back to
  // exactly 1.
  buttons->x10();
  EXPECT_FLOAT_EQ(m.h.world().time().timeScale(), 10);
  buttons->x1();
  EXPECT_FLOAT_EQ(m.h.world().time().timeScale(), 1);
  buttons->Win();
  buttons->Lose();
  EXPECT_EQ(won, 1);
  EXPECT_EQ(lost, 1);
}

}  // namespace
}  // namespace Quorvane
