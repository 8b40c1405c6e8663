/*
 * Turns the JSON record of one walking-unit kind into a BattleUnitProps, or refuses it as a whole.
 * FromJson reads the fields into a record that starts with the struct's defaults, then checks it
 * in two stages, because the table lengths can only be judged against a usable MaxLevel.
 * PropsReader carries the failure state from call to call, and ok() decides after each stage
 * whether to go on. Once loaded, the level tables are read through LevelTable.
 */
#include "Gameplay/Units/BattleUnitProps.h"

#include "Gameplay/Units/LevelTable.h"
#include "Gameplay/Units/PropsReader.h"

namespace Quorvane {

// With three Damage entries, level 5 reads the entry at index 2; an empty table logs an error and
// gives 0.
float BattleUnitProps::DamageAt(int level) const { return LevelTable::At(Damage, level, Name, "Damage"); }
float BattleUnitProps::HealthAt(int level) const { return LevelTable::At(Health, level, Name, "Health"); }

std::optional<BattleUnitProps> BattleUnitProps::FromJson(const AssetFile::Json& json, const std::string& file,
                                                         const std::string& prefix) {
  BattleUnitProps p;
  PropsReader r(json, file, prefix);
  r.CardArt(p);
  r.Sprite("DisabledUnitThumbnail", p.DisabledUnitThumbnail);
  r.Sprite("CardFrameInUI", p.CardFrameInUI);
  r.Sprite("InnerBgInUI", p.InnerBgInUI);
  r.Sprite("CardFrame", p.CardFrame);
  r.Sprite("InnerBg", p.InnerBg);
  r.Sprite("LevelSprite", p.LevelSprite);
  r.Float("Cost", p.Cost);
  r.Float("ViewRadius", p.ViewRadius);
  r.Float("Speed", p.Speed);
  r.Float("StopDistance", p.StopDistance);
  r.Int("MaxLevel", p.MaxLevel);
  r.Floats("Damage", p.Damage);
  r.Floats("Health", p.Health);
  r.Float("AttackCooldown", p.AttackCooldown);
  r.Float("MeleeRange", p.MeleeRange);
  r.Ints("UpgradeCosts", p.UpgradeCosts);
  r.Bool("IsRanged", p.IsRanged);
  r.Text("ProjectileAssetReference", p.ProjectileAssetReference);
  r.Bool("CanAttackOnlyStructures", p.CanAttackOnlyStructures);
  r.Bool("CanAreaDamage", p.CanAreaDamage);
  r.Float("AreaRadius", p.AreaRadius);
  r.Float("AreaDamage", p.AreaDamage);
  r.Float("AttackStartTimeFromAnimation", p.AttackStartTimeFromAnimation);
  r.Float("DyingAnimationTime", p.DyingAnimationTime);
  r.Float("DamageIncrease", p.DamageIncrease);
  r.Float("HealthIncrease", p.HealthIncrease);
  r.RejectUnknownFields();

  r.Required("Name");
  // Asked only while nothing has failed, so a record already refused gets no second error about
  // its name.
  if (r.ok() && p.Name.empty()) r.Fail("Name", "must not be empty");
  r.Required("Health");
  r.Required("Damage");
  r.MaxLevel("MaxLevel", p.MaxLevel);
  // The length checks below measure against LevelCount(), which means nothing if MaxLevel itself
  // was refused.
  if (!r.ok()) return std::nullopt;
  const std::string levels = "MaxLevel " + std::to_string(p.MaxLevel);
  // MaxLevel 2 makes LevelCount() 3, so Health and Damage are each held against three levels.
  r.CoversLevels("Health", p.Health.size(), p.LevelCount(), levels);
  r.CoversLevels("Damage", p.Damage.size(), p.LevelCount(), levels);
  r.CostTable("UpgradeCosts", p.UpgradeCosts.size(), p.LevelCount(), levels);
  r.EachPositive("Health", p.Health);
  // A unit may deal no damage, so 0 passes here, while Health entries must be above 0.
  r.EachAtLeast("Damage", p.Damage, 0.0f);
  r.EachAtLeast("UpgradeCosts", p.UpgradeCosts, 0);
  r.AtLeast("Cost", p.Cost, 0);
  r.AtLeast("ViewRadius", p.ViewRadius, 0);
  r.AtLeast("Speed", p.Speed, 0);
  r.AtLeast("StopDistance", p.StopDistance, 0);
  r.AtLeast("AttackCooldown", p.AttackCooldown, 0);
  r.AtLeast("AttackStartTimeFromAnimation", p.AttackStartTimeFromAnimation, 0);
  r.AtLeast("DyingAnimationTime", p.DyingAnimationTime, 0);
  r.AtLeast("AreaDamage", p.AreaDamage, 0);
  // A kind without area damage may keep the default radius of 0.
  if (p.CanAreaDamage) r.Positive("AreaRadius", p.AreaRadius);
  // Ranged shots are fetched from the projectile pool by this key, so an empty one is refused
  // here; a melee kind may leave it empty.
  if (r.ok() && p.IsRanged && p.ProjectileAssetReference.empty())
    r.Fail("ProjectileAssetReference", "is needed by a ranged unit");
  if (!r.ok()) return std::nullopt;
  return p;
}

std::optional<BattleUnitProps> BattleUnitProps::Load(const std::string& assetPath) {
  return PropsReader::Load<BattleUnitProps>(assetPath);
}

}  // namespace Quorvane
