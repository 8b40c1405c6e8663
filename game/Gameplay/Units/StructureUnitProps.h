#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Core/AssetFile.h"
#include "engine/math/vector.h"

namespace Quorvane {

// Designer data of one building kind. UnitReference names the walking unit it generates by Id,
// ProjectileAssetReference its projectile by Id. Levels are 0-based, MaxLevel + 1 of them.
struct StructureUnitProps {
  float XOffset = 0;
  float YOffset = 0;
  engine::Vector3 Scale{1.3f, 1.3f, 1.3f};
  float LockedXOffset = 0;
  float LockedYOffset = 0;
  engine::Vector3 LockedScale{1.6f, 1.6f, 1.6f};
  std::string Name;
  std::string Thumbnail;
  std::string StructureThumbnail;
  std::string DisabledUnitThumbnail;
  std::string DisabledStructureThumbnail;
  std::string CardFrameInUI;
  std::string InnerBgInUI;
  std::string CardFrame;
  std::string InnerBg;
  std::string LevelSprite;
  float Cost = 0;
  int MaxLevel = 0;
  std::vector<float> Health;
  std::vector<int> UpgradeCosts{0, 2, 4, 6, 9, 12, 15, 19, 24, 29};
  bool CanGenerateUnit = false;
  std::string UnitReference;
  float UnitGenerationCooldown = 0;
  bool CanGenerateResource = false;
  float ResourceAmount = 0;
  float ResourceGenerationCooldown = 0;
  bool CanShoot = false;
  std::vector<float> Damage;
  float Range = 0;
  float AttackCooldown = 0;
  std::string ProjectileAssetReference;
  bool CanFaceToTarget = false;
  bool CanAreaDamage = false;
  float AreaRadius = 0;
  float AreaDamage = 0;
  bool IsAnimatedStructureUnit = false;
  float AttackStartTimeFromAnimation = 0;
  float HealthIncrease = 0;

  int LevelCount() const { return MaxLevel + 1; }
  // Per-level reads by a level from outside the data: clamped, with a warning.
  float HealthAt(int level) const;
  float DamageAt(int level) const;

  static std::optional<StructureUnitProps> FromJson(const AssetFile::Json& json, const std::string& file,
                                                    const std::string& prefix = "");
  static std::optional<StructureUnitProps> Load(const std::string& assetPath);
};

}  // namespace Quorvane
