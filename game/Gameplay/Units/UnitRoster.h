#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Gameplay/Units/BaseUnitProps.h"
#include "Gameplay/Units/BattleUnitProps.h"
#include "Gameplay/Units/Projectiles/ProjectileProps.h"
#include "Gameplay/Units/StructureUnitProps.h"
#include "Gameplay/Units/UnitModel.h"

namespace Quorvane {

// Every unit kind of the game with its data, read from the assets:
//   <data>/UnitCatalogue.json      {"Units": [ids in card order]}
//   <data>/units/<Id>.json         {"Id", "Kind": "BattleUnit" | "StructureUnit", "CanShowLogs", "Props": {...},
//                                   "Model": [parts]}
//   <data>/units/BaseUnit.json     {"Id": "BaseUnit", "Kind": "BaseUnit", "Props": {...}, "Model": [parts]}
// A kind without a "Model" keeps the plain body of its kind (see UnitModel).
//   <data>/projectiles/<Id>.json   one ProjectileProps each
// A broken catalogue refuses the whole roster. Otherwise each record stands alone: a unit or
// projectile file that breaks its rules, or names a unit or projectile that did not load, is
// refused with an error naming the file and the field, and the rest is kept.
class UnitRoster {
 public:
  enum class Kind { BattleUnit, StructureUnit };

  struct Unit {
    std::string Id;
    Kind Type = Kind::BattleUnit;
    bool CanShowLogs = false;
    std::optional<BattleUnitProps> Battle;
    std::optional<StructureUnitProps> Structure;
    UnitModel Model;

    bool IsStructure() const { return Type == Kind::StructureUnit; }
    const std::string& Name() const { return IsStructure() ? Structure->Name : Battle->Name; }
    float Cost() const { return IsStructure() ? Structure->Cost : Battle->Cost; }
    int MaxLevel() const { return IsStructure() ? Structure->MaxLevel : Battle->MaxLevel; }
    const std::vector<int>& UpgradeCosts() const {
      return IsStructure() ? Structure->UpgradeCosts : Battle->UpgradeCosts;
    }
  };

  static constexpr const char* kDataFolder = "data";
  static constexpr const char* kBaseUnitId = "BaseUnit";

  static std::optional<UnitRoster> Load(const std::string& dataFolder = kDataFolder);

  // Ids of the units that loaded, in catalogue order.
  const std::vector<std::string>& Ids() const { return ids_; }
  // Files of the records that were refused, in the order they were met.
  const std::vector<std::string>& RefusedFiles() const { return refused_; }
  // The file a catalogue id's record is read from.
  static std::string UnitFile(const std::string& dataFolder, const std::string& id);
  // False when the headquarters' file was refused; Base() then holds the record's defaults.
  bool HasBase() const { return !baseFile_.empty(); }
  bool Contains(const std::string& id) const { return units_.count(id) > 0; }
  const Unit* Find(const std::string& id) const;
  const BattleUnitProps* Battle(const std::string& id) const;
  const StructureUnitProps* Structure(const std::string& id) const;
  const BaseUnitProps& Base() const { return base_; }
  // The kind's look; empty for an unknown id or a kind without one.
  const UnitModel& Model(const std::string& id) const;
  const UnitModel& BaseModel() const { return baseModel_; }
  const ProjectileProps* Projectile(const std::string& id) const;
  const std::map<std::string, ProjectileProps>& Projectiles() const { return projectiles_; }

 private:
  bool LoadProjectiles(const std::string& folder);
  bool LoadUnit(const std::string& id, const std::string& file);
  bool LoadBase(const std::string& file);
  // Refuses the units whose references did not load.
  void DropBrokenReferences();
  bool References(const std::string& file, const Unit& unit) const;
  bool ProjectileKnown(const std::string& file, const std::string& ref) const;
  void Refuse(const std::string& file) { refused_.push_back(file); }

  std::vector<std::string> ids_;
  std::map<std::string, Unit> units_;
  std::map<std::string, std::string> files_;
  BaseUnitProps base_;
  UnitModel baseModel_;
  std::string baseFile_;
  std::map<std::string, ProjectileProps> projectiles_;
  std::vector<std::string> refused_;
};

}  // namespace Quorvane
