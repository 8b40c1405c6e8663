#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Quorvane {

// Designer data: a named list of unit cards (by unit id); the starter deck is one of these.
struct DeckCollection {
  std::string Name;
  std::vector<std::string> Cards;
  bool IsStarterDeck = false;

  // Reads a deck file of the assets; nothing, with an error naming the file and field, when it breaks
  // its rules.
  static std::optional<DeckCollection> Load(const std::string& assetPath);
};

}  // namespace Quorvane
