#pragma once
#include <string>

#include "engine/math/vector.h"

namespace engine {
class RectTransform;
}

namespace Quorvane {

class DeckCard;

// The menus' unit card, built in code. Every user of the card (deck slots, collection rows, the
// equip panel, the upgrade popup, the unlocked-cards popup) makes it here and then binds it with
// DeckCard::Init(unit, level, maxLevel, isInDeck) followed by UpdateUI():
//   DeckCard& card = DeckCardBuilder::Build(parent, "Card", {0.5f, 0.5f}, {0, 0}, {220, 300}, true);
// withButtons adds the upgrade and max buttons under the card; without them the card shows no price.
class DeckCardBuilder {
 public:
  static DeckCard& Build(engine::RectTransform& parent, const std::string& name, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size, bool withButtons);
};

}  // namespace Quorvane
