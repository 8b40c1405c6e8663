#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Core/AssetFile.h"

namespace Quorvane {

// Designer data of the headquarters. Three upgrade tracks, each a gem price table (raising level L
// costs entry L + 1) and the per-level values it buys, indexed by the 0-based track level.
struct BaseUnitProps {
  std::string Name;
  float Range = 0;
  bool CanShoot = false;
  float AttackCooldown = 0;
  bool CanGenerateResource = false;
  float ResourceAmount = 0;
  bool CanGenerateUnit = false;
  std::string UnitReference;
  float UnitGenerationCooldown = 0;
  std::string ProjectileAssetReference;
  bool CanAreaDamage = false;
  float AreaRadius = 0;
  float AreaDamage = 0;
  std::vector<int> BaseCoinGenCosts;
  std::vector<int> BaseHealthCosts;
  std::vector<int> BaseAttackCosts;
  std::vector<float> ResourceGenerationCooldowns;
  std::vector<float> HealthAmounts;
  std::vector<float> AttackAmounts;

  // Levels each track can reach: one per price entry.
  int CoinGenLevelCount() const { return static_cast<int>(BaseCoinGenCosts.size()); }
  int HealthLevelCount() const { return static_cast<int>(BaseHealthCosts.size()); }
  int AttackLevelCount() const { return static_cast<int>(BaseAttackCosts.size()); }

  // Reads by a saved or brain level: clamped, with a warning.
  float ResourceGenerationCooldownAt(int level) const;
  float HealthAmountAt(int level) const;
  float AttackAmountAt(int level) const;

  static std::optional<BaseUnitProps> FromJson(const AssetFile::Json& json, const std::string& file,
                                               const std::string& prefix = "");
  static std::optional<BaseUnitProps> Load(const std::string& assetPath);
};

}  // namespace Quorvane
