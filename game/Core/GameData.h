#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Quorvane {

// One unit kind in the player's collection.
struct SerializableGameUnits {
  std::string Id;
  int Level = 0;
  bool Unlocked = false;
  bool IsInUse = false;
  bool operator==(const SerializableGameUnits&) const = default;
};

// One arena's progress; record i belongs to the i-th arena of the arena list.
struct SerializableArena {
  bool IsRewardsShown = false;
  bool IsUnlockedShown = false;
  int Trophies = 0;
  bool IsUnlocked = false;
  int CurrentAIBrainIndex = 0;
  int CurrentMapIndex = 0;
  bool operator==(const SerializableArena&) const = default;
};

// Everything the player owns, saved whole as one compact JSON object whose keys follow this order.
struct GameData {
  bool IsAudioOn = false;
  bool IsMusicOn = false;
  bool IsVibrationOn = false;
  int CurrentBaseCoinGenProgress = 0;
  int CurrentBaseHealthProgress = 0;
  int CurrentBaseAttackProgress = 0;
  int Gems = 0;
  int Coins = 0;
  std::vector<SerializableGameUnits> Units;
  std::vector<SerializableArena> Arenas;
  int CurrentArenaIndex = 0;
  int TotalTrophies = 0;
  bool ShouldShowNotifInDeck = false;
  bool ShouldShowNotifInBase = false;
  bool IsGameplayTutorialCompleted = false;
  bool IsDeckCardUpgradeTutorialCompleted = false;
  bool IsBaseUpgradeTutorialCompleted = false;

  bool operator==(const GameData&) const = default;

  // The compact text: keys in declaration order, no white space.
  std::string ToJson() const;
  // Lenient: a missing or mistyped key reads as zero, an unknown key is dropped. Nothing (with the
  // reason in error) when the text is not a JSON object.
  static std::optional<GameData> FromJson(const std::string& text, std::string& error);
};

}  // namespace Quorvane
