#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Object;
class RectTransform;
}  // namespace engine

namespace Quorvane {

class AIBrain;
class AIDeckPanel;
class BaseMenu;
class DeckMenu;
class UpgradeCardPopup;
struct ArenaProps;
class SettingsPopup;
class TabElevator;
class TabNavigatorPanel;
class TabNotificationManager;
struct BaseUnitProps;

// The menu's tab bar, headquarters tab, settings popup and opponent-deck panel, built in code. From
// MenuScene::Build, inside the scene's build and before the scope is closed:
//   auto bar = MenuTabsBuilder::BuildTabBar(canvas);                 // bottom of the screen
//   BaseMenu& base = MenuTabsBuilder::BuildBaseTab(tabArea, roster.Base());
//   SettingsPopup& settings = MenuTabsBuilder::BuildSettingsPopup(popupCanvas, privacyUrl);
//   MenuTabsBuilder::BuildSettingsButton(canvas, settings);          // top-right gear
//   AIDeckPanel& panel = MenuTabsBuilder::BuildAIDeckPanel(popupCanvas, brains);
//   scope.RegisterInstance(*bar.navigator); scope.RegisterInstance(base); scope.RegisterInstance(panel);
// The tab bar must exist before the tabs' creation (they look its badge manager up then), so build
// it first. The home tab's HomeMenu listens to the same five open messages; hand it the bar's
// deckIcon, deckLockedIcon, baseIcon, baseLockedIcon, deckTab and baseTab.
class MenuTabsBuilder {
 public:
  struct TabBar {
    TabNavigatorPanel* navigator = nullptr;
    TabElevator* elevator = nullptr;
    TabNotificationManager* badges = nullptr;
    // For the home tab, which locks the deck and headquarters tabs until they are reached.
    engine::Object* deckIcon = nullptr;
    engine::Object* deckLockedIcon = nullptr;
    engine::Object* baseIcon = nullptr;
    engine::Object* baseLockedIcon = nullptr;
    engine::Button* deckTab = nullptr;
    engine::Button* baseTab = nullptr;
  };

  // Everything above at once, with the deck tab and its popup (DeckTabBuilder), the unit objects
  // (MenuUnitCatalogue) and the settings address from data/SettingsPopup.json:
  //   auto tabs = MenuTabsBuilder::BuildAll(canvas, arenas);
  //   refs._baseMenu = tabs.base; refs._deckMenu = tabs.deck; refs._upgradeCardPopup = tabs.popup;
  //   refs._tabNavigatorPanel = tabs.bar.navigator; refs._aiDeckPanel = tabs.aiDeckPanel;
  // Build it after the home tab, so the bar and the popups draw over the tabs.
  struct Built {
    TabBar bar;
    BaseMenu* base = nullptr;
    DeckMenu* deck = nullptr;
    UpgradeCardPopup* popup = nullptr;
    SettingsPopup* settings = nullptr;
    AIDeckPanel* aiDeckPanel = nullptr;
  };
  static constexpr const char* kSettingsData = "data/SettingsPopup.json";
  static Built BuildAll(engine::RectTransform& canvas, const std::vector<std::shared_ptr<const ArenaProps>>& arenas);

  static TabBar BuildTabBar(engine::RectTransform& canvas);
  static BaseMenu& BuildBaseTab(engine::RectTransform& area, const BaseUnitProps& props);
  static SettingsPopup& BuildSettingsPopup(engine::RectTransform& canvas, const std::string& privacyUrl);
  static engine::RectTransform& BuildSettingsButton(engine::RectTransform& canvas, SettingsPopup& popup);
  static AIDeckPanel& BuildAIDeckPanel(engine::RectTransform& canvas,
                                       const std::vector<std::shared_ptr<const AIBrain>>& brains);
  // Development builds only: a corner button that opens and closes the opponent-deck panel.
  static engine::RectTransform& BuildAIDeckPanelButton(engine::RectTransform& canvas, AIDeckPanel& panel);
};

}  // namespace Quorvane
