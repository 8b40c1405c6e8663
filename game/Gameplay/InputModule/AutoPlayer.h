#pragma once
#include "Gameplay/InputModule/AutoPlayerGesture.h"
#include "Gameplay/InputModule/AutoPlayerHint.h"
#include "Gameplay/InputModule/AutoPlayerScreen.h"
#include "engine/core/component.h"

namespace engine {
class World;
}

namespace Quorvane {

// The automated player of --autoplay. It plays whole runs as a player would, only by queuing
// pointer events over what is on the screen: on the home tab it presses Play once nothing else is
// going on (now and then it first opens a tab or the settings and closes them again), in a battle
// it drags cards it may play onto free tiles where the player may build, and on the end panel it
// presses the way back. Where a guide's hand points at a button, it presses that one first; the
// first match's hint card goes onto the tile the hint shows. Every choice comes from the game's one generator, so a run replays.
class AutoPlayer : public engine::Component {
 public:
  // The on-screen names it looks for.
  static constexpr const char* PlayButton = "PlayButton";
  static constexpr const char* HomeTab = "HomeTab";
  static constexpr const char* SettingsButton = "SettingsButton";
  static constexpr const char* CloseButton = "Close";
  static constexpr const char* EndPanelButton = "LeaveButton";
  // The guided upgrades' hands, on the tab to open and on the upgrade button to press.
  static constexpr const char* TabHand = "Hand";
  static constexpr const char* ButtonHand = "TutorialHand";

  // One per run, living across scene loads.
  static AutoPlayer& Create(engine::World& world);

  // Unscaled seconds between the end of one move and the next look at the screen; unscaled, since a
  // guided first match freezes the game's clock.
  float Interval = 1.5f;
  // Unscaled seconds a screen must stay still before a button on it is pressed.
  float Settle = 1.0f;
  // Frames the finger takes from a card to its tile.
  int DragFrames = 12;
  // One home-tab visit in this many first opens a tab or the settings.
  int DetourOdds = 4;

  int DragsStarted() const { return _dragsStarted; }
  int Presses() const { return _presses; }

  void Update() override;

 private:
  void Look();
  bool InBattle();
  bool InMenu();
  bool Press(const char* name);
  bool FollowHand();
  void Tap(const AutoPlayerScreen::Pressable& target);

  AutoPlayerGesture _gesture;
  AutoPlayerHint _hint;
  float _wait = 0;
  bool _detourDecided = false;
  int _dragsStarted = 0;
  int _presses = 0;
};

}  // namespace Quorvane
