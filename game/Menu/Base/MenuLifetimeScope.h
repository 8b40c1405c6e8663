#pragma once
#include "engine/di/scope.h"

namespace Quorvane {

class AIDeckPanel;
class ArenaManager;
class BaseMenu;
class DeckMenu;
class TabNavigatorPanel;
class UpgradeCardPopup;
namespace UI {
class HomeMenu;
}

// The menu scene's composition root: the frame rate, one broker per tab-open message (also the
// process's global brokers), the menu's components and the process-wide LocalDB, CurrencyManager and
// PlayerDeckManager that survived from the boot scene.
class MenuLifetimeScope : public engine::Scope {
 public:
  // The scene objects the scope registers; null for those the scene does not carry.
  struct References {
    AIDeckPanel* _aiDeckPanel = nullptr;
    UI::HomeMenu* _homeMenu = nullptr;
    BaseMenu* _baseMenu = nullptr;
    DeckMenu* _deckMenu = nullptr;
    TabNavigatorPanel* _tabNavigatorPanel = nullptr;
    UpgradeCardPopup* _upgradeCardPopup = nullptr;
    ArenaManager* _arenaManager = nullptr;
  };

  MenuLifetimeScope(engine::World& world, References references);

 private:
  void Configure();
  template <class T>
  void RegisterProcessService(const char* name);
  template <class T>
  void RegisterComponent(T* component);

  References _references;
};

}  // namespace Quorvane
