/*
 * Loads the headquarters data from JSON and answers reads by level. FromJson works in phases on
 * one reader: it copies the fields into a default-filled struct, refuses unknown names, then
 * checks presence, table lengths and value ranges. The reader carries the outcome along, and one
 * failed check is enough to yield no props at all.
 */
#include "Gameplay/Units/BaseUnitProps.h"

#include "Gameplay/Units/LevelTable.h"
#include "Gameplay/Units/PropsReader.h"

namespace Quorvane {

namespace {
constexpr const char* kOwner = "BaseUnit";
}

// A table filled by FromJson has at least the entry for level 0; a default-constructed
// BaseUnitProps has empty tables, so fill them before reading by level.
float BaseUnitProps::ResourceGenerationCooldownAt(int level) const {
  return LevelTable::At(ResourceGenerationCooldowns, level, kOwner, "ResourceGenerationCooldowns");
}
float BaseUnitProps::HealthAmountAt(int level) const {
  return LevelTable::At(HealthAmounts, level, kOwner, "HealthAmounts");
}
float BaseUnitProps::AttackAmountAt(int level) const {
  return LevelTable::At(AttackAmounts, level, kOwner, "AttackAmounts");
}

std::optional<BaseUnitProps> BaseUnitProps::FromJson(const AssetFile::Json& json, const std::string& file,
                                                     const std::string& prefix) {
  BaseUnitProps p;
  PropsReader r(json, file, prefix);
  r.Text("Name", p.Name);
  r.Float("Range", p.Range);
  r.Bool("CanShoot", p.CanShoot);
  r.Float("AttackCooldown", p.AttackCooldown);
  r.Bool("CanGenerateResource", p.CanGenerateResource);
  r.Float("ResourceAmount", p.ResourceAmount);
  r.Bool("CanGenerateUnit", p.CanGenerateUnit);
  r.Text("UnitReference", p.UnitReference);
  r.Float("UnitGenerationCooldown", p.UnitGenerationCooldown);
  r.Text("ProjectileAssetReference", p.ProjectileAssetReference);
  r.Bool("CanAreaDamage", p.CanAreaDamage);
  r.Float("AreaRadius", p.AreaRadius);
  r.Float("AreaDamage", p.AreaDamage);
  r.Ints("BaseCoinGenCosts", p.BaseCoinGenCosts);
  r.Ints("BaseHealthCosts", p.BaseHealthCosts);
  r.Ints("BaseAttackCosts", p.BaseAttackCosts);
  r.Floats("ResourceGenerationCooldowns", p.ResourceGenerationCooldowns);
  r.Floats("HealthAmounts", p.HealthAmounts);
  r.Floats("AttackAmounts", p.AttackAmounts);
  // No list of names is passed, so the reader can only know the fields read so far. Read a new
  // field above this call, or files that use it are refused.
  r.RejectUnknownFields();

  for (const char* f : {"BaseCoinGenCosts", "BaseHealthCosts", "BaseAttackCosts", "ResourceGenerationCooldowns",
                        "HealthAmounts", "AttackAmounts"})
    r.Required(f);
  r.CoversLevels("BaseCoinGenCosts", p.BaseCoinGenCosts.size(), 1, "level 0");
  r.CoversLevels("BaseHealthCosts", p.BaseHealthCosts.size(), 1, "level 0");
  r.CoversLevels("BaseAttackCosts", p.BaseAttackCosts.size(), 1, "level 0");
  // The price table sets the length: four entries in BaseCoinGenCosts make four levels, so the
  // cooldowns must cover levels 0 to 3. The other two tracks follow the same rule.
  r.CoversLevels("ResourceGenerationCooldowns", p.ResourceGenerationCooldowns.size(), p.CoinGenLevelCount(),
                 "BaseCoinGenCosts");
  r.CoversLevels("HealthAmounts", p.HealthAmounts.size(), p.HealthLevelCount(), "BaseHealthCosts");
  r.CoversLevels("AttackAmounts", p.AttackAmounts.size(), p.AttackLevelCount(), "BaseAttackCosts");
  r.EachAtLeast("BaseCoinGenCosts", p.BaseCoinGenCosts, 0);
  r.EachAtLeast("BaseHealthCosts", p.BaseHealthCosts, 0);
  r.EachAtLeast("BaseAttackCosts", p.BaseAttackCosts, 0);
  // Cooldowns and health must be above zero, while prices and attack amounts may be zero.
  r.EachPositive("ResourceGenerationCooldowns", p.ResourceGenerationCooldowns);
  r.EachPositive("HealthAmounts", p.HealthAmounts);
  r.EachAtLeast("AttackAmounts", p.AttackAmounts, 0.0f);
  r.AtLeast("AreaDamage", p.AreaDamage, 0);
  if (p.CanAreaDamage) r.Positive("AreaRadius", p.AreaRadius);
  // Shooting fields are checked only for a shooter, so a headquarters that does not shoot may
  // leave them at their defaults.
  if (p.CanShoot) {
    r.Positive("Range", p.Range);
    r.Positive("AttackCooldown", p.AttackCooldown);
    // Tested only while nothing else has failed, so an earlier error is not followed by this one.
    if (r.ok() && p.ProjectileAssetReference.empty()) r.Fail("ProjectileAssetReference", "is needed by a shooter");
  }
  if (p.CanGenerateResource) r.Positive("ResourceAmount", p.ResourceAmount);
  if (!r.ok()) return std::nullopt;
  return p;
}

std::optional<BaseUnitProps> BaseUnitProps::Load(const std::string& assetPath) {
  return PropsReader::Load<BaseUnitProps>(assetPath);
}

}  // namespace Quorvane
