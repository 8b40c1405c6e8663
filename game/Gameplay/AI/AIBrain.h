#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Quorvane {

// A designer-made computer opponent: who it is and what it plays with. Read from data/brains/<Id>.json.
class AIBrain {
 public:
  // Matched against the brain the menu chose; the file's name unless the file says otherwise.
  std::string Id;
  // Display names, procedural sprite names of portraits and display levels; the search shows one
  // of each at random.
  std::vector<std::string> Name;
  std::vector<std::string> ProfileIcons;
  std::vector<int> LevelsText;
  // 0-based headquarters upgrade levels.
  int BaseResourceGenerationIndex = 0;
  int BaseHealthIndex = 0;
  int BaseAttackIndex = 0;
  // Unit ids of its deck, with the 0-based level of each.
  std::vector<std::string> Deck;
  std::vector<int> Levels;
  // Seconds it waits between moves, drawn from this range.
  float MinIdleTime = 1.0f;
  float MaxIdleTime = 3.0f;

  // The first display name, else the id.
  const std::string& DisplayName() const { return Name.empty() ? Id : Name.front(); }
  int LevelOf(size_t deckIndex) const { return deckIndex < Levels.size() ? Levels[deckIndex] : 0; }

  // Null, with an error naming the file and field, when the file is missing or broken.
  static std::shared_ptr<const AIBrain> Load(const std::string& assetPath);
};

}  // namespace Quorvane
