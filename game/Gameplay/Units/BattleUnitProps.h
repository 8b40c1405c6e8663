#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Core/AssetFile.h"
#include "engine/math/vector.h"

namespace Quorvane {

// Designer data of one walking-unit kind. Sprites are names of the sprite library; the projectile
// is named by its Id. Levels are 0-based: MaxLevel + 1 levels, each with a Health and a Damage entry
// and (past level 0) an upgrade price.
struct BattleUnitProps {
  float XOffset = 0;
  float YOffset = 0;
  engine::Vector3 Scale{1.3f, 1.3f, 1.3f};
  float LockedXOffset = 0;
  float LockedYOffset = 0;
  engine::Vector3 LockedScale{1.6f, 1.6f, 1.6f};
  std::string Name;
  std::string Thumbnail;
  std::string DisabledUnitThumbnail;
  std::string CardFrameInUI;
  std::string InnerBgInUI;
  std::string CardFrame;
  std::string InnerBg;
  std::string LevelSprite;
  float Cost = 0;
  float ViewRadius = 4;
  float Speed = 0;
  float StopDistance = 0;
  int MaxLevel = 0;
  std::vector<float> Damage;
  std::vector<float> Health;
  float AttackCooldown = 0;
  float MeleeRange = 0;
  std::vector<int> UpgradeCosts{5, 10, 20, 40, 80, 160, 320, 640, 1280, 2560};
  bool IsRanged = false;
  std::string ProjectileAssetReference;
  bool CanAttackOnlyStructures = false;
  bool CanAreaDamage = false;
  float AreaRadius = 0;
  float AreaDamage = 0;
  float AttackStartTimeFromAnimation = 0;
  float DyingAnimationTime = 0;
  float DamageIncrease = 0;
  float HealthIncrease = 0;

  int LevelCount() const { return MaxLevel + 1; }
  // Per-level reads by a level from outside the data: clamped, with a warning.
  float DamageAt(int level) const;
  float HealthAt(int level) const;

  // Refuses (nothing, with an error naming file and field) a record that breaks its rules.
  static std::optional<BattleUnitProps> FromJson(const AssetFile::Json& json, const std::string& file,
                                                 const std::string& prefix = "");
  static std::optional<BattleUnitProps> Load(const std::string& assetPath);
};

}  // namespace Quorvane
