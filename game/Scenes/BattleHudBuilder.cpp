/*
 * Builds the battle's buttons and the popups behind them, and returns pointers to the parts the
 * caller still needs. The buttons go on the given HUD, while the settings popup and both
 * confirmations go on a separate canvas and start hidden. The gear button goes through the
 * InputManager, but the surrender button shows its overlay directly. Button presses are connected
 * with Bind, which checks that the target still exists.
 */
#include "Scenes/BattleHudBuilder.h"

#include <string>

#include "Core/OverlayBehaviour.h"
#include "Core/UI/UiFactory.h"
#include "Gameplay/InputModule/InputManager.h"
#include "GameplaySettingsSystem/GameplaySettingsPopup.h"
#include "QuitGameSystem/QuitGameOverlay.h"
#include "ResignSystem/ResignOverlay.h"
#include "Scenes/ControlsBuilder.h"
#include "Scenes/MenuButtons.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

const engine::Color kRed = engine::Color::FromBytes(200, 70, 70);
const engine::Color kGrey = engine::Color::FromBytes(90, 110, 140);

// Binds a button to a member of a component that may be gone by the time it is pressed.
template <class T>
void Bind(engine::Button& button, T& target, void (T::*fn)()) {
  // The listener copies the handle and the member pointer, so nothing it uses depends on this
  // call's locals. The target is looked up again on each press.
  engine::Handle<T> handle(target);
  button.onClick.AddListener([handle, fn] {
    if (T* t = handle.Get()) (t->*fn)();
  });
}

// A confirmation that slides up from below: a question with yes and no.
template <class T>
T& Confirmation(engine::RectTransform& canvas, const std::string& name, const std::string& question,
                const std::string& yes) {
  // The dim background is a sibling of the dialog, not its parent, so each has to be hidden and
  // shown separately. It is made before the dialog so that it lies behind it. The overlay gets it
  // through _bg.
  auto& dim = UiFactory::Stretch(canvas, name + "Bg");
  UiFactory::Image(dim, engine::Color::FromBytes(0, 0, 0, 150));
  auto& root = UiFactory::Rect(canvas, name, {0.5f, 0.5f}, {0, 0}, {900, 560});
  UiFactory::Image(root, engine::Color::FromBytes(28, 44, 84), UiFactory::Rounded(root, 40));
  UiFactory::Label(UiFactory::Rect(root, "Question", {0.5f, 1.0f}, {0, -150}, {800, 180}), question, 52,
                   engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  // T must be a component with a _bg field and the methods OnClick_Yes and OnClick_No; anything
  // else fails to compile.
  auto& overlay = root.gameObject().AddComponent<T>();
  overlay._bg = &dim.gameObject();
  // The buttons are 340 wide and centred at -200 and 200, so they span -370 to -30 and 30 to 370,
  // with 60 units between them to make a wrong tap less likely.
  Bind<T>(MenuButtons::TextButton(root, name + "Yes", yes, {0.5f, 0.0f}, {-200, 120}, {340, 130}, kRed), overlay,
          &T::OnClick_Yes);
  Bind<T>(MenuButtons::TextButton(root, name + "No", "Cancel", {0.5f, 0.0f}, {200, 120}, {340, 130}, kGrey), overlay,
          &T::OnClick_No);
  // Both parts start inactive, so the question stays out of sight until the overlay is shown.
  dim.gameObject().SetActive(false);
  root.gameObject().SetActive(false);
  return overlay;
}

#ifdef QUORVANE_DEV_TOOLS
// Speed and forced-result buttons down the left edge, for development builds only.
void DebugButtons(engine::RectTransform& hud, InputManager& input) {
  struct Entry {
    const char* label;
    void (InputManager::*fn)();
  };
  const Entry entries[] = {{"x10", &InputManager::x10}, {"x1", &InputManager::x1}, {"Win", &InputManager::Win},
                           {"Lose", &InputManager::Lose}};
  // The step of 90 against a height of 70 leaves gaps of 20: the rows sit at -420, -510, -600 and
  // -690.
  float y = -420;
  for (const Entry& e : entries) {
    auto& button = MenuButtons::TextButton(hud, std::string("Debug_") + e.label, e.label, {0, 1}, {70, y},
                                               {110, 70}, engine::Color::FromBytes(60, 60, 70, 200));
    // The member pointer is passed by value, so the press still works after the local table is
    // gone.
    Bind<InputManager>(button, input, e.fn);
    y -= 90;
  }
}
#endif

}  // namespace

BattleHudBuilder::Built BattleHudBuilder::Build(engine::Scene& scene, engine::RectTransform& hud) {
  Built built;
  engine::RectTransform& canvas = UiFactory::Canvas(scene, "BattlePopupCanvas", 40);

  // The shell holds the popup's root and its dim background. The popup component goes on the root
  // and needs the background as _bg, as the confirmations do.
  auto shell = ControlsBuilder::PopupPanel(canvas, "GameplaySettingsPopup", "Settings", {860, 900});
  auto& popup = shell.root->gameObject().AddComponent<GameplaySettingsPopup>();
  popup._bg = &shell.dim->gameObject();
  ControlsBuilder::SoundSwitches(*shell.root, popup);
  engine::Button& leave =
      MenuButtons::TextButton(*shell.root, "QuitButton", "Leave match", {0.5f, 0.0f}, {0, 130}, {520, 110}, kRed);
  Bind<GameplaySettingsPopup>(leave, popup, &GameplaySettingsPopup::OnClick_Leave);
  // Hidden only once its contents are in place.
  shell.Hide();
  built.settings = &popup;
  // The button's object is returned apart from the popup, so the leave option can be switched off
  // while the settings stay usable.
  built.quitButton = &leave.gameObject();

  built.quit = &Confirmation<QuitGameOverlay>(canvas, "QuitGameOverlay", "Leave the match?",
                                              "Leave");
  built.resign = &Confirmation<ResignOverlay>(canvas, "ResignOverlay", "Surrender this match?", "Surrender");

  // The input manager sits on an object of its own, not on the HUD, so hiding the HUD does not
  // deactivate it.
  auto& input = scene.CreateObject("InputManager").AddComponent<InputManager>();
  built.input = &input;
  Bind<InputManager>(ControlsBuilder::IconButton(hud, "SettingsButton", "gear", {1, 1}, {-70, -90}), input,
                     &InputManager::OpenSettingsPopup);
  engine::Button& surrender = ControlsBuilder::IconButton(hud, "SurrenderButton", "flag", {1, 1}, {-70, -200});
  // Show is bound through the base class. The template argument has to be written out, because the
  // overlay and the member pointer would otherwise suggest two different types for T.
  Bind<OverlayBehaviour>(surrender, *built.resign, &OverlayBehaviour::Show);
  built.surrenderButton = &surrender.gameObject();
#ifdef QUORVANE_DEV_TOOLS
  DebugButtons(hud, input);
#endif
  return built;
}

}  // namespace Quorvane
