/*
 * Turns the JSON of one building kind into checked props, and answers its per-level health and
 * damage. FromJson reads the fields first and then checks them in two rounds, with the reader
 * keeping track of failures between the calls. A failure in either round gives nullopt, so a
 * caller does not get half-checked data.
 */
#include "Gameplay/Units/StructureUnitProps.h"

#include "Gameplay/Units/LevelTable.h"
#include "Gameplay/Units/PropsReader.h"

namespace Quorvane {

// Name and the column's name go along only to tell which table a warning is about.
float StructureUnitProps::HealthAt(int level) const { return LevelTable::At(Health, level, Name, "Health"); }
float StructureUnitProps::DamageAt(int level) const { return LevelTable::At(Damage, level, Name, "Damage"); }

std::optional<StructureUnitProps> StructureUnitProps::FromJson(const AssetFile::Json& json, const std::string& file,
                                                               const std::string& prefix) {
  StructureUnitProps p;
  PropsReader r(json, file, prefix);
  // Takes the whole struct because it is the one call here that can fill Name, Thumbnail, the
  // offsets and the scales; none of the reads below covers them.
  r.CardArt(p);
  r.Sprite("StructureThumbnail", p.StructureThumbnail);
  r.Sprite("DisabledUnitThumbnail", p.DisabledUnitThumbnail);
  r.Sprite("DisabledStructureThumbnail", p.DisabledStructureThumbnail);
  r.Sprite("CardFrameInUI", p.CardFrameInUI);
  r.Sprite("InnerBgInUI", p.InnerBgInUI);
  r.Sprite("CardFrame", p.CardFrame);
  r.Sprite("InnerBg", p.InnerBg);
  r.Sprite("LevelSprite", p.LevelSprite);
  r.Float("Cost", p.Cost);
  r.Int("MaxLevel", p.MaxLevel);
  r.Floats("Health", p.Health);
  r.Ints("UpgradeCosts", p.UpgradeCosts);
  r.Bool("CanGenerateUnit", p.CanGenerateUnit);
  r.Text("UnitReference", p.UnitReference);
  r.Float("UnitGenerationCooldown", p.UnitGenerationCooldown);
  r.Bool("CanGenerateResource", p.CanGenerateResource);
  r.Float("ResourceAmount", p.ResourceAmount);
  r.Float("ResourceGenerationCooldown", p.ResourceGenerationCooldown);
  r.Bool("CanShoot", p.CanShoot);
  r.Floats("Damage", p.Damage);
  r.Float("Range", p.Range);
  r.Float("AttackCooldown", p.AttackCooldown);
  r.Text("ProjectileAssetReference", p.ProjectileAssetReference);
  r.Bool("CanFaceToTarget", p.CanFaceToTarget);
  r.Bool("CanAreaDamage", p.CanAreaDamage);
  r.Float("AreaRadius", p.AreaRadius);
  r.Float("AreaDamage", p.AreaDamage);
  r.Bool("IsAnimatedStructureUnit", p.IsAnimatedStructureUnit);
  r.Float("AttackStartTimeFromAnimation", p.AttackStartTimeFromAnimation);
  r.Float("HealthIncrease", p.HealthIncrease);
  r.RejectUnknownFields();

  r.Required("Name");
  // The ok() test keeps a missing Name, already failed by the line above, from being reported
  // again as empty.
  if (r.ok() && p.Name.empty()) r.Fail("Name", "must not be empty");
  r.Required("Health");
  r.MaxLevel("MaxLevel", p.MaxLevel);
  // Stops here because the checks below measure tables against LevelCount, which means nothing
  // with a bad MaxLevel. A MaxLevel of 9 gives 10 levels, which the ten default UpgradeCosts
  // match.
  if (!r.ok()) return std::nullopt;
  const std::string levels = "MaxLevel " + std::to_string(p.MaxLevel);
  r.CoversLevels("Health", p.Health.size(), p.LevelCount(), levels);
  r.CostTable("UpgradeCosts", p.UpgradeCosts.size(), p.LevelCount(), levels);
  r.EachPositive("Health", p.Health);
  r.EachAtLeast("UpgradeCosts", p.UpgradeCosts, 0);
  r.AtLeast("Cost", p.Cost, 0);
  r.AtLeast("AttackStartTimeFromAnimation", p.AttackStartTimeFromAnimation, 0);
  r.AtLeast("AreaDamage", p.AreaDamage, 0);
  // Only shooters need these fields: a building that does not shoot may leave Damage empty and
  // Range at 0. A shooter's damage may be 0 at a level, while health must be above 0.
  if (p.CanShoot) {
    r.Required("Damage");
    r.CoversLevels("Damage", p.Damage.size(), p.LevelCount(), levels);
    r.EachAtLeast("Damage", p.Damage, 0.0f);
    r.Positive("Range", p.Range);
    r.Positive("AttackCooldown", p.AttackCooldown);
    if (r.ok() && p.ProjectileAssetReference.empty()) r.Fail("ProjectileAssetReference", "is needed by a shooter");
  }
  if (p.CanAreaDamage) r.Positive("AreaRadius", p.AreaRadius);
  if (p.CanGenerateUnit) {
    if (r.ok() && p.UnitReference.empty()) r.Fail("UnitReference", "is needed by a unit generator");
    // With a cooldown of 0 and a steady frame time, StructureUnitTimer would fire on each frame.
    r.Positive("UnitGenerationCooldown", p.UnitGenerationCooldown);
  }
  if (p.CanGenerateResource) {
    r.Positive("ResourceAmount", p.ResourceAmount);
    r.Positive("ResourceGenerationCooldown", p.ResourceGenerationCooldown);
  }
  if (!r.ok()) return std::nullopt;
  return p;
}

std::optional<StructureUnitProps> StructureUnitProps::Load(const std::string& assetPath) {
  return PropsReader::Load<StructureUnitProps>(assetPath);
}

}  // namespace Quorvane
