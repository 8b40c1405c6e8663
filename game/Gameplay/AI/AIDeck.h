#pragma once
#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace Quorvane {

class AIBrain;
class UnitRoster;

// The opponent's cards with their levels, and the card it is saving up for.
class AIDeck {
 public:
  struct Card {
    std::string Id;
    bool IsStructure = false;
    float Cost = 0;
    // 0-based.
    int Level = 0;
  };

  std::vector<Card> Units;
  const Card* SelectedUnit = nullptr;
  int SelectedUnitLevel = 0;

  // One card per deck entry the roster knows; an unknown id is left out with an error.
  void SetDeck(const AIBrain& brain, const UnitRoster& roster);
  // Draws a card uniformly; no choice for an empty deck.
  void ChooseUnit(engine::Random& random);

 private:
  size_t _selected = 0;
};

}  // namespace Quorvane
