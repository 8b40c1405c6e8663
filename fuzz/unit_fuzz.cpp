// The unit, model and projectile readers, fed the body of a unit file or a projectile file.
#include "FuzzInput.h"
#include "Gameplay/Units/BaseUnitProps.h"
#include "Gameplay/Units/BattleUnitProps.h"
#include "Gameplay/Units/Projectiles/ProjectileProps.h"
#include "Gameplay/Units/StructureUnitProps.h"
#include "Gameplay/Units/UnitModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  auto j = fuzz::Parse(data, size);
  // A JSON array or scalar ends the run here, as everything below looks fields up by key.
  if (!j || !j->is_object()) return 0;
  using namespace Quorvane;
  if (auto model = j->find("Model"); model != j->end())
    if (auto m = UnitModel::FromJson(*model, "fuzz.json")) m->Top();
  // Must come before the [] below, which would insert a null Props if the key were absent.
  if (!j->contains("Props")) {
    ProjectileProps::FromJson(*j, "fuzz.json");
    return 0;
  }
  const fuzz::Json& props = (*j)["Props"];
  auto kindField = j->find("Kind");
  // get<std::string> throws on a non-string, so a Kind that is missing or of another type is
  // replaced and ends in the BattleUnitProps branch.
  const std::string kind = kindField != j->end() && kindField->is_string() ? kindField->get<std::string>() : "";
  if (kind == "StructureUnit") {
    // Asks past the list on purpose: with 3 levels this is level 8.
    if (auto s = StructureUnitProps::FromJson(props, "fuzz.json", "Props.")) s->HealthAt(s->LevelCount() + 5);
  } else if (kind == "BaseUnit") {
    if (auto b = BaseUnitProps::FromJson(props, "fuzz.json", "Props.")) b->HealthAmountAt(1 << 30);
  } else if (auto b = BattleUnitProps::FromJson(props, "fuzz.json", "Props.")) {
    b->DamageAt(-5), b->HealthAt(b->LevelCount());
  }
  return 0;
}
