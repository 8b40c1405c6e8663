/*
 * Reads a deck asset field by field into a DeckCollection and gives up at the first field that
 * fails, so no half-filled deck is returned.
 */
#include "Deck/DeckCollection.h"

#include "Core/AssetFile.h"

namespace Quorvane {

std::optional<DeckCollection> DeckCollection::Load(const std::string& assetPath) {
  auto j = AssetFile::Read(assetPath);
  if (!j) return std::nullopt;
  DeckCollection deck;
  if (!AssetFile::String(*j, "Name", deck.Name, assetPath)) return std::nullopt;
  if (!AssetFile::StringList(*j, "Cards", deck.Cards, assetPath)) return std::nullopt;
  auto starter = j->find("IsStarterDeck");
  // The flag may be absent and then stays false; a present value of another type, such as 1,
  // refuses the file.
  if (starter != j->end()) {
    if (!starter->is_boolean()) {
      AssetFile::Refuse(assetPath, "IsStarterDeck", "must be true or false");
      return std::nullopt;
    }
    deck.IsStarterDeck = starter->get<bool>();
  }
  return deck;
}

}  // namespace Quorvane
