#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"

namespace Quorvane {

class DeckCard;

// One row of the collection: four card slots, used in order.
class CollectionRow : public engine::Component {
 public:
  static constexpr int kCardsPerRow = 4;
  std::vector<engine::Handle<DeckCard>> DeckCards;
};

}  // namespace Quorvane
