/*
 * Turns what is on the screen into finger gestures, one at a time. Each frame Update feeds the
 * hint watcher, then either advances the running gesture or counts a wait down, and when that runs
 * out it looks once and takes the battle or the menu branch. The branch picks a target through
 * AutoPlayerHand or AutoPlayerScreen and stores a gesture, whose first event goes out on the next
 * frame.
 */
#include "Gameplay/InputModule/AutoPlayer.h"

#include <string>
#include <vector>

#include "Gameplay/InputModule/AutoPlayerHand.h"
#include "Gameplay/InputModule/AutoPlayerScreen.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "Menu/Home/HomeMenu.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

namespace Quorvane {

namespace {

// The tab buttons and the settings button: what a detour may open.
bool OpensSomething(const engine::Button& button) {
  const std::string& name = button.gameObject().name();
  return name == AutoPlayer::SettingsButton ||
         (name.size() > 3 && name.ends_with("Tab") && name != AutoPlayer::HomeTab);
}

}  // namespace

AutoPlayer& AutoPlayer::Create(engine::World& world) {
  engine::Object& object = world.CreateObjectIn(world.persistentScene(), "AutoPlayer");
  return object.AddComponent<AutoPlayer>();
}

void AutoPlayer::Update() {
  // Comes before the early returns because the hint's slide is timed frame by frame; frames
  // skipped during a gesture or a wait would be missing from it.
  _hint.Watch(world());
  if (_gesture.Running()) {
    _gesture.Step(world().Service<engine::Input>());
    return;
  }
  _wait -= world().time().unscaledDeltaTime();
  if (_wait > 0) return;
  // Set before Look so that a branch can replace it: InMenu with Settle, InBattle with the hint's
  // watching time.
  _wait = Interval;
  Look();
}

void AutoPlayer::Look() {
  if (!world().pendingSceneLoad().empty()) return;
  if (world().FindObjectOfType<UnitCardsManager>(true))
    InBattle();
  else if (world().FindObjectOfType<TabNavigatorPanel>(true))
    InMenu();
}

bool AutoPlayer::InBattle() {
  if (Press(EndPanelButton)) return true;
  _hint.Find(world());
  // While the hint runs, only the card it shows goes where it points, once that is seen.
  if (_hint.Showing()) {
    auto shown = _hint.Shown();
    auto move = shown ? AutoPlayerHand::ChooseNear(world(), *shown) : std::nullopt;
    if (!move) {
      _wait = AutoPlayerHint::kWatchSeconds;
      return false;
    }
    engine::Log::Info("[AutoPlayer] Follows the hint");
    _gesture = AutoPlayerGesture::Drag(move->from, move->to, DragFrames);
    ++_dragsStarted;
    return true;
  }
  auto move = AutoPlayerHand::Choose(world());
  if (!move) return false;
  _gesture = AutoPlayerGesture::Drag(move->from, move->to, DragFrames);
  ++_dragsStarted;
  return true;
}

bool AutoPlayer::InMenu() {
  _wait = Settle;
  if (FollowHand() || Press(CloseButton)) return true;
  auto* home = world().FindObjectOfType<UI::HomeMenu>();
  if (!home) return Press(HomeTab);
  const auto buttons = AutoPlayerScreen::Buttons(world());
  const AutoPlayerScreen::Pressable* play = AutoPlayerScreen::Named(buttons, PlayButton);
  if (!play) return false;
  // The draw is made once per press of Play. With odds of 4 it yields 0 to 3 and only 0 detours.
  // After a detour the flag stays set, so the next look at the home tab goes straight to Play
  // instead of drawing again.
  if (!_detourDecided) {
    _detourDecided = true;
    std::vector<const AutoPlayerScreen::Pressable*> detours;
    for (const auto& p : buttons)
      if (OpensSomething(*p.button)) detours.push_back(&p);
    engine::Random& random = world().random();
    if (!detours.empty() && random.Range(0, DetourOdds) == 0) {
      Tap(*detours[random.Range(0, static_cast<int>(detours.size()))]);
      return true;
    }
  }
  _detourDecided = false;
  Tap(*play);
  return true;
}

bool AutoPlayer::Press(const char* name) {
  const auto buttons = AutoPlayerScreen::Buttons(world());
  const AutoPlayerScreen::Pressable* button = AutoPlayerScreen::Named(buttons, name);
  if (!button) return false;
  Tap(*button);
  return true;
}

bool AutoPlayer::FollowHand() {
  const auto buttons = AutoPlayerScreen::Buttons(world());
  // A hand on a button goes before one on a tab, so an open tab's upgrade is pressed first.
  const AutoPlayerScreen::Pressable* pointed = AutoPlayerScreen::Marked(buttons, ButtonHand);
  if (!pointed) pointed = AutoPlayerScreen::Marked(buttons, TabHand);
  if (!pointed) return false;
  Tap(*pointed);
  return true;
}

void AutoPlayer::Tap(const AutoPlayerScreen::Pressable& target) {
  engine::Log::Info("[AutoPlayer] Presses {0}", target.button->gameObject().name());
  _gesture = AutoPlayerGesture::Tap(target.centre);
  ++_presses;
}

}  // namespace Quorvane
