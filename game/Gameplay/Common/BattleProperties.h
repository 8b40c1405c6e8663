#pragma once
#include <memory>
#include <string>

namespace Quorvane {

class AIBrain;
struct ArenaProps;

// What the menus hand to the battle: written by Play, read in the battle scene. Lives for the whole
// process and is never reset; each value stays until the next Play overwrites it.
struct BattleProperties {
  static inline std::shared_ptr<const ArenaProps> CurrentArenaProps;
  // Asset reference of the map scene (the map file's path under assets/, e.g. "maps/Meadow.json").
  static inline std::string Map;
  // The designer-made brain chosen in the menu (not a live instance).
  static inline std::shared_ptr<const Quorvane::AIBrain> AIBrain;
  static inline int LevelPassCoinReward = 0;
  static inline int LevelPassGemReward = 0;
  static inline int TutorialCompleteCoinAmount = 0;
  static inline int TutorialCompleteGemAmount = 0;
  static inline int EntryFee = 0;
};

}  // namespace Quorvane
