#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Menu/Popups/PopupBehaviour.h"
#include "engine/core/life.h"
#include "engine/core/world.h"

namespace engine {
class RectTransform;
}

namespace Quorvane {

class ArenaManager;
class DeckCard;
class IMapUnit;
class TabNotificationManager;
class UnlockedCardAnimator;

// Shows the unit cards tied to the arena just unlocked, popping in one after another, and lights the
// deck tab's badge.
class UnlockedCardsPopup : public PopupBehaviour {
 public:
  std::vector<engine::Handle<DeckCard>> Cards;
  engine::Template CardAssetRef;
  engine::Handle<engine::RectTransform> _cardsParent;
  // Finds the scene's unit object of a reward id; by default the first map unit in the loaded scenes
  // (inactive ones included) with that id.
  std::function<IMapUnit*(const std::string& id)> FindUnit;

  UnlockedCardsPopup() {
    _sequenceUpScale = 1.1f;
    _sequenceUpDuration = 0.11f;
    _sequenceDownScale = 1.0f;
    _sequenceDownDuration = 0.11f;
  }

  void Awake() override;
  void Show() override;

 private:
  void ResetContext();
  void CreateCards();
  IMapUnit* Unit(const std::string& id) const;

  engine::Handle<ArenaManager> _arenaManager;
  engine::Handle<TabNotificationManager> _tabNotificationManager;
  engine::Handle<UnlockedCardAnimator> _unlockedCardAnimator;
};

}  // namespace Quorvane
