#pragma once
#include <vector>

#include "Core/ProcessService.h"
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Object;
}

namespace Quorvane {

class IMapUnit;

// The deck the player takes into the next match: the deck's unit objects in order, their map units
// and their saved levels at the moment the deck was set. The three lists always have one length.
class PlayerDeckManager : public engine::Component, public ProcessService<PlayerDeckManager> {
 public:
  // The deck's slots; the deck tab shows this many and a save holds no more cards in use.
  static constexpr int kDeckSlots = 8;

  std::vector<engine::Handle<engine::Object>> UnitTransforms;
  // Empty where the object carries no map unit.
  std::vector<engine::Handle<IMapUnit>> Units;
  std::vector<int> Levels;
  // Written by the opponent deck debug panel; nothing reads it.
  int SelectedAIIndex = 0;

  void SetDeck(const std::vector<engine::Object*>& unitTransforms);
  // Reads the deck's levels from the save again, after an upgrade.
  void RefreshLevels();

  void Awake() override { ClaimInstance(*this); }
  void OnDestroy() override { ReleaseInstance(*this); }
};

}  // namespace Quorvane
