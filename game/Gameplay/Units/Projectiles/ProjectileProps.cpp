/*
 * Turns one projectile record into props, or into nothing when a rule is broken. FromJson asks for
 * every field before it rejects unknown ones, because the reader knows a field only by its having
 * been asked for; the rules over the values come last.
 */
#include "Gameplay/Units/Projectiles/ProjectileProps.h"

#include "Gameplay/Units/PropsReader.h"

namespace Quorvane {

std::optional<ProjectileProps> ProjectileProps::FromJson(const AssetFile::Json& json, const std::string& file) {
  ProjectileProps p;
  PropsReader r(json, file);
  r.Text("Id", p.Id);
  r.Float("Speed", p.Speed);
  r.Float("ArcHeight", p.ArcHeight);
  r.Bool("IsArc", p.IsArc);
  r.Bool("DoesHaveFxOnReached", p.DoesHaveFxOnReached);
  r.Text("FxKey", p.FxKey);
  r.RejectUnknownFields();

  r.Required("Id");
  if (r.ok() && p.Id.empty()) r.Fail("Id", "must not be empty");
  r.Required("Speed");
  r.Positive("Speed", p.Speed);
  if (p.IsArc) {
    r.Required("ArcHeight");
    r.Positive("ArcHeight", p.ArcHeight);
  }
  // Applies to a straight shot too: its height may be left at 0 but not be negative.
  r.AtLeast("ArcHeight", p.ArcHeight, 0);
  if (r.ok() && p.DoesHaveFxOnReached && p.FxKey.empty()) r.Fail("FxKey", "is needed when DoesHaveFxOnReached");
  if (!r.ok()) return std::nullopt;
  return p;
}

std::optional<ProjectileProps> ProjectileProps::Load(const std::string& assetPath) {
  auto j = AssetFile::Read(assetPath);
  if (!j) return std::nullopt;
  return FromJson(*j, assetPath);
}

}  // namespace Quorvane
