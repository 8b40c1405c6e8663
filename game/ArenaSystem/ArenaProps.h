#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace Quorvane {

class AIBrain;

// One arena of the meta game, as the designer wrote it in data/Arenas.json. Sprites are procedural
// sprite names. Maps, map thresholds and level-pass rewards run in parallel, and so do brains and
// brain thresholds.
struct ArenaProps {
  std::string Name;
  int EntryFee = 0;
  int TargetTrophiesToUnlock = 0;
  int WinAmount = 0;
  int LoseAmount = 0;
  int TargetTrophiesToComplete = 1;
  std::string ArenaSprite;
  std::vector<std::string> MapSceneReferences;
  std::vector<std::shared_ptr<const AIBrain>> AIBrains;
  bool IsMapsRandom = false;
  bool IsAIsRandom = false;
  std::vector<int> MapTrophies;
  std::vector<int> AITrophies;
  int CoinReward = 0;
  int GemReward = 0;
  // Unit ids of the cards tied to this arena.
  std::vector<std::string> Rewards;
  int TutorialCompleteCoinReward = 0;
  int TutorialCompleteGemReward = 0;
  std::vector<int> CoinRewardsOnLevelPass;
  std::vector<int> GemRewardsOnLevelPass;
  std::string ArenaBg = "square";
  engine::Color ArenaBgColor = engine::Color::FromBytes(40, 82, 120);
  std::string ArenaThumbnail = "flag";
  std::string UnlockedArenaThumbnail = "lock";
  std::string SpriteArenaLabel = "rounded";
  engine::Color ColorArenaLabel = engine::Color::White();

  static constexpr const char* kArenasFile = "data/Arenas.json";

  // Every arena in list order; the brains are read from their own files. An arena that breaks a rule
  // (no map, no brain, lists of different lengths, a target that is not positive) refuses the whole
  // list, with an error naming the file and the field: the save's arena records follow this order.
  static std::vector<std::shared_ptr<const ArenaProps>> LoadAll(const std::string& assetPath = kArenasFile);
};

using ArenaList = std::vector<std::shared_ptr<const ArenaProps>>;

}  // namespace Quorvane
