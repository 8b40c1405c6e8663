#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Quorvane {

// A designer-made computer opponent: who it is and what it plays with. Read from data/brains/<Name>.json.
class AIBrain {
 public:
  std::string Name;
  std::string DisplayName;
  // Procedural sprite name of its portrait.
  std::string Icon = "crown";
  int Level = 1;
  // 0-based headquarters upgrade levels.
  int BaseCoinGenLevel = 0;
  int BaseHealthLevel = 0;
  int BaseAttackLevel = 0;
  // Unit ids of its deck.
  std::vector<std::string> Deck;
  // Seconds it waits between moves, drawn from this range.
  float MinIdleTime = 1.0f;
  float MaxIdleTime = 3.0f;

  // Null, with an error naming the file and field, when the file is missing or broken.
  static std::shared_ptr<const AIBrain> Load(const std::string& assetPath);
};

}  // namespace Quorvane
