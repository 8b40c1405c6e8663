/*
 * Checks the settings popup, the press and pulse feedback on buttons, the opponent panel, and
 * finally the whole set of menu tabs built from shipped data. The settings tests press the popup's
 * handlers and compare three places: the running service, the save file and the switch on screen.
 * The feedback tests attach components to a bare UI object, send pointer events by hand and step
 * frames to read the scale partway or at the end. The last test uses the real roster and arena
 * data, so a change to that data can make it fail without a change in code.
 */
#include <gtest/gtest.h>

#include "ArenaSystem/ArenaProps.h"
#include "Deck/Player/AIDeckPanel.h"
#include "Gameplay/Units/UnitRoster.h"
#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/Deck/UpgradeCardPopup.h"
#include "Menu/TabNavigatorPanel.h"
#include "Gameplay/AI/AIBrain.h"
#include "Menu/Common/BreathingAnimation.h"
#include "Menu/Common/ButtonClick.h"
#include "Menu/Common/HeartbeatAnimation.h"
#include "Scenes/MenuTabsBuilder.h"
#include "SettingsSystem/SettingsPopup.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/Menu/common/MenuTestWorld.h"

namespace Quorvane {
namespace {

using testing::MenuTestWorld;

struct SettingsTest : ::testing::Test {
  MenuTestWorld m{{"A"}, {"A"}, 1};
  SettingsPopup* popup = nullptr;

  // Show runs after the popup is built, and anything a test sets before Make is already in place
  // by then.
  void Make(const std::string& url) {
    m.Build([&] { popup = &MenuTabsBuilder::BuildSettingsPopup(m.Ui("Canvas"), url); });
    popup->Show();
  }
};

TEST_F(SettingsTest, SwitchesShowTheRuntimeFlagsWhenShown) {
  // The save still has sound switched on here, so the switch can show off only by reading the
  // running service.
  m.audio->AudioState = false;
  Make("https://example.org/privacy");
  // The handle sits at -35 for off and at 35 for on.
  EXPECT_FLOAT_EQ(popup->_audioHandle->anchoredPosition().x, -35);
  EXPECT_FLOAT_EQ(popup->_musicHandle->anchoredPosition().x, 35);
  EXPECT_EQ(popup->_audioBg->sprite().name, popup->_switchOff.name);
}

TEST_F(SettingsTest, EachSwitchIsSavedAtOnceAndApplied) {
  Make("https://example.org/privacy");
  popup->OnClick_Vibration();
  // The fixture starts with all three switches on, so a first press turns one off.
  EXPECT_FALSE(m.vibration->VibrationState);
  EXPECT_FALSE(m.Saved()["IsVibrationOn"]);
  popup->OnClick_Audio();
  EXPECT_FALSE(m.audio->AudioState);
  EXPECT_FALSE(m.Saved()["IsAudioOn"]);
  // The service and the file change within the press, but the handle slides and needs these frames
  // to arrive.
  m.h.Step(m.h.FramesFor(0.15));
  EXPECT_FLOAT_EQ(popup->_audioHandle->anchoredPosition().x, -35);

  popup->OnClick_Music();  // off: stops at once
  EXPECT_FALSE(m.audio->MusicState);
  EXPECT_FALSE(m.Saved()["IsMusicOn"]);
  EXPECT_FALSE(m.music->isPlaying());
  popup->OnClick_Music();  // on: the menu music fades in to 0.7
  EXPECT_TRUE(m.Saved()["IsMusicOn"]);
  EXPECT_TRUE(m.music->isPlaying());
  // The extra frame makes sure the one-second fade has ended before the volume is compared.
  m.h.Step(m.h.FramesFor(1.0) + 1);
  EXPECT_FLOAT_EQ(m.music->volume(), 0.7f);
}

TEST_F(SettingsTest, ThePrivacyLinkOpensTheAuthoredAddress) {
  Make("https://example.org/privacy");
  popup->OnClick_PrivacyPolicy();
  EXPECT_EQ(m.h.openedUrls(), (std::vector<std::string>{"https://example.org/privacy"}));
  popup->OnClick_Close();
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(SettingsTest, NoAddressOpensNothing) {
  Make("");
  popup->OnClick_PrivacyPolicy();
  EXPECT_TRUE(m.h.openedUrls().empty());
}

TEST_F(SettingsTest, ALinkThatCannotBeOpenedIsNamedInAWarning) {
  Make("ftp://example.org/privacy");
  popup->OnClick_PrivacyPolicy();
  EXPECT_TRUE(m.h.openedUrls().empty());
  // The whole address is part of the expected text, so it can still be read from the log when
  // nothing opens.
  EXPECT_EQ(m.h.log().Count(engine::LogLevel::Warning, "[Settings] The privacy policy could not be opened; it is at "
                                                        "ftp://example.org/privacy"),
            1);
}

struct FeedbackTest : ::testing::Test {
  MenuTestWorld m{{"A"}, {"A"}, 1};
  engine::PointerEventData e;
};

TEST_F(FeedbackTest, PressAndReleaseScaleTheButtonAndTapOnce) {
  engine::RectTransform& rt = m.Ui("Button");
  // Set before ButtonClick is added, because the component returns to the scale it finds at
  // creation. Pressing goes to 0.9 itself, not to 0.9 times 2.
  rt.transform().setLocalScale({2, 2, 2});
  auto& click = rt.gameObject().AddComponent<ButtonClick>();
  click.OnPointerDown(e);
  m.h.Step(m.h.FramesFor(0.1) + 1);
  EXPECT_FLOAT_EQ(rt.transform().localScale().x, 0.9f);
  // Counted after the press alone, so the tap belongs to pressing down.
  EXPECT_EQ(m.h.world().Service<engine::Haptics>().played().size(), 1u);
  click.OnPointerUp(e);
  m.h.Step(m.h.FramesFor(0.1) + 1);
  EXPECT_FLOAT_EQ(rt.transform().localScale().x, 2.0f) << "back to the scale it had at creation";
}

TEST_F(FeedbackTest, AShortPressIsReplacedByTheReleaseFromWhereItIs) {
  engine::RectTransform& rt = m.Ui("Button");
  auto& click = rt.gameObject().AddComponent<ButtonClick>();
  click.OnPointerDown(e);
  // Two frames leave the press animation unfinished, somewhere between 1.0 and 0.9.
  m.h.Step(2);
  float mid = rt.transform().localScale().x;
  EXPECT_LT(mid, 1.0f);
  click.OnPointerUp(e);
  m.h.Step(1);
  // One frame after release the scale is already growing from that midpoint; a press animation
  // still running would pull it down instead.
  EXPECT_GT(rt.transform().localScale().x, mid);
}

TEST_F(FeedbackTest, AHeldBreathingButtonStopsPulsingAndRestartsOnRelease) {
  engine::RectTransform& rt = m.Ui("Button");
  // Kept inactive while the parts are added, so the animation type is set before the components
  // first become active.
  rt.gameObject().SetActive(false);
  auto& breathing = rt.gameObject().AddComponent<BreathingAnimation>();
  auto& click = rt.gameObject().AddComponent<ButtonClick>();
  click._animationType = ButtonClick::ButtonAnimationType::Breathing;
  rt.gameObject().SetActive(true);
  EXPECT_TRUE(breathing.IsRunning());
  click.OnPointerDown(e);
  EXPECT_FALSE(breathing.IsRunning());
  click.OnPointerUp(e);
  EXPECT_TRUE(breathing.IsRunning());

  // A pulse switched off from outside must stay off: release restarts it only while its component
  // is enabled.
  breathing.setEnabled(false);
  click.OnPointerUp(e);
  EXPECT_FALSE(breathing.IsRunning()) << "a disabled pulse is left alone";
}

TEST_F(FeedbackTest, HeartbeatWaitsBeforeEveryCycle) {
  engine::RectTransform& rt = m.Ui("Button");
  rt.gameObject().AddComponent<HeartbeatAnimation>();
  // At 0.75 s the first wait is still running; the next step reaches 0.9 s, when the beat has
  // begun.
  m.h.Step(m.h.FramesFor(0.75));
  EXPECT_FLOAT_EQ(rt.transform().localScale().x, 1.0f);
  m.h.Step(m.h.FramesFor(0.15));
  EXPECT_GT(rt.transform().localScale().x, 1.0f);
  // A cycle lasts 2.68 s and 0.9 s have passed, so this stops at 3.18 s, which is 2.68 + 0.5.
  m.h.Step(m.h.FramesFor(2.68 - 0.9 + 0.5));  // 0.5 s into the next cycle's wait
  EXPECT_FLOAT_EQ(rt.transform().localScale().x, 1.0f);
}

TEST(AIDeckPanelText, EachIdOnItsOwnLine) {
  AIBrain brain;
  brain.Deck = {"a", "b"};
  // The last id also ends in a line break, and an empty deck gives no text at all.
  EXPECT_EQ(AIDeckPanel::DeckText(brain), "a\nb\n");
  brain.Deck.clear();
  EXPECT_EQ(AIDeckPanel::DeckText(brain), "");
}

TEST_F(FeedbackTest, OpponentPanelLabelsAndSelection) {
  auto brain = std::make_shared<AIBrain>();
  brain->Name = {"Rook"};
  brain->Deck = {"A"};
  AIDeckPanel* panel = nullptr;
  m.Build([&] {
    // The same opponent is listed twice to get two buttons; they differ only by index, which is
    // what the selection stores.
    panel = &MenuTabsBuilder::BuildAIDeckPanel(m.Ui("Canvas"), {brain, brain});
    m.scope->RegisterInstance(*panel);
  });
  panel->gameObject().SetActive(true);
  auto& first = panel->_buttons[0]->transform();
  // Child 0 of a button holds the name and child 1 the deck text, so reordering the children
  // breaks these lookups.
  EXPECT_EQ(first.GetChild(0).gameObject().GetComponent<engine::Text>()->text(), "Rook");
  EXPECT_EQ(first.GetChild(1).gameObject().GetComponent<engine::Text>()->text(), "A\n");
  panel->_buttons[1]->onClick.Invoke();
  EXPECT_EQ(m.deck->SelectedAIIndex, 1);
}


// The whole set over the shipped data, as the menu scene builds it.
TEST(MenuTabsBuildAll, ShippedDataGivesTheStarterDeckAndTheAuthoredPrivacyAddress) {
  auto roster = UnitRoster::Load();
  ASSERT_TRUE(roster);
  auto arenas = ArenaProps::LoadAll();
  // Stops here on an empty list, since arenas.size() - 1 below is unsigned and would wrap round to
  // a huge number.
  ASSERT_FALSE(arenas.empty());
  testing::MenuTestWorld m{roster->Ids(), {"Swordsman", "Archer", "Spearman", "Giant", "Barracks", "GoldMine",
                                           "ArcherTower", "Mage"}, static_cast<int>(arenas.size())};
  MenuTabsBuilder::Built tabs;
  m.Build([&] {
    tabs = MenuTabsBuilder::BuildAll(m.Ui("Canvas"), arenas);
    m.scope->RegisterInstance(*tabs.popup);
    m.scope->RegisterInstance(*tabs.deck);
    m.scope->RegisterInstance(*tabs.base);
    m.scope->RegisterInstance(*tabs.bar.navigator);
    m.scope->RegisterInstance(*tabs.aiDeckPanel);
  });
  m.h.Step(1);
  // Eight is the length of the starter list above; asserting it first keeps the index on the next
  // line in range.
  ASSERT_EQ(m.deck->Units.size(), 8u);
  EXPECT_EQ(m.deck->Units[0]->Id(), "Swordsman");
  // One reward fewer than there are arenas: three arenas would give two.
  EXPECT_EQ(tabs.deck->ArenaRewards.size(), arenas.size() - 1);
  tabs.bar.navigator->OpenDeckPanel();
  EXPECT_TRUE(tabs.deck->gameObject().activeSelf());
  // Giant stands at index 3 of the starter list but in slot 4 here, so the slots do not copy the
  // starter order.
  EXPECT_EQ(tabs.deck->DeckCards[4]->Unit->Id(), "Giant") << "slots follow the save's record order";
  tabs.settings->OnClick_PrivacyPolicy();
  ASSERT_EQ(m.h.openedUrls().size(), 1u);
  // A search from position 0 backwards can match only at the start, so this tests the prefix.
  EXPECT_EQ(m.h.openedUrls()[0].rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace Quorvane
