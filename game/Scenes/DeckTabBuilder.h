#pragma once
#include <string>
#include <vector>

#include "Deck/Player/PlayerDeckManager.h"
#include "engine/core/life.h"

namespace engine {
class Object;
class RectTransform;
}  // namespace engine

namespace Quorvane {

class DeckMenu;
class UpgradeCardPopup;

// The deck tab and its card upgrade popup, built in code. From MenuScene::Build, inside the scene's
// build and before the scope is closed:
//   auto units = MenuUnitCatalogue::Build(scene.world(), roster);
//   UpgradeCardPopup& popup = DeckTabBuilder::BuildUpgradePopup(popupCanvas);
//   DeckMenu& deck = DeckTabBuilder::Build(tabArea, {units, deckSize, rewardsPerArena, arenaNames});
//   scope.RegisterInstance(deck); scope.RegisterInstance(popup);
// The popup must be registered before the deck tab is injected (the tab takes it from the scope).
// rewardsPerArena[a] holds the reward unit objects that unlock once arena a + 1 is unlocked.
class DeckTabBuilder {
 public:
  struct Data {
    std::vector<engine::Handle<engine::Object>> units;
    int deckSize = PlayerDeckManager::kDeckSlots;
    std::vector<std::vector<engine::Handle<engine::Object>>> rewardsPerArena;
    std::vector<std::string> arenaNames;
  };

  static DeckMenu& Build(engine::RectTransform& area, const Data& data);
  static UpgradeCardPopup& BuildUpgradePopup(engine::RectTransform& canvas);
};

}  // namespace Quorvane
