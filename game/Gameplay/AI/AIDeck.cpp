/*
 * Turns a brain's deck list into cards with cost, kind and level, and draws the one to save up
 * for. SelectedUnit points into Units, so refilling the deck has to drop the choice.
 */
#include "Gameplay/AI/AIDeck.h"

#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/Units/UnitRoster.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace Quorvane {

void AIDeck::SetDeck(const AIBrain& brain, const UnitRoster& roster) {
  Units.clear();
  SelectedUnit = nullptr;
  for (size_t i = 0; i < brain.Deck.size(); ++i) {
    const std::string& id = brain.Deck[i];
    const UnitRoster::Unit* unit = roster.Find(id);
    if (!unit) {
      engine::Log::Error("[AIDeck] {0} names the unknown unit {1}; it is left out", brain.Id, id);
      continue;
    }
    // The level goes by the position in the brain's list, not in Units: if the second of three ids
    // is unknown, the third still gets the third level.
    Units.push_back(Card{id, unit->IsStructure(), unit->Cost(), brain.LevelOf(i)});
  }
}

void AIDeck::ChooseUnit(engine::Random& random) {
  if (Units.empty()) {
    SelectedUnit = nullptr;
    return;
  }
  _selected = static_cast<size_t>(random.Range(0, static_cast<int>(Units.size())));
  SelectedUnit = &Units[_selected];
  SelectedUnitLevel = Units[_selected].Level;
}

}  // namespace Quorvane
