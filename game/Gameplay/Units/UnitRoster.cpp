#include "Gameplay/Units/UnitRoster.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "Gameplay/Units/PropsReader.h"

namespace Quorvane {

namespace {

// The fields every unit file has around its props; the props are read by the kind's own reader.
bool ReadHeader(PropsReader& r, const std::string& id, std::string& kind, bool& canShowLogs) {
  std::string fileId;
  r.Text("Id", fileId);
  r.Text("Kind", kind);
  r.Bool("CanShowLogs", canShowLogs);
  r.Object("Props");
  r.RejectUnknownFields();
  r.Required("Id");
  r.Required("Kind");
  r.Required("Props");
  if (r.ok() && fileId != id) r.Fail("Id", "is " + fileId + " but the file is named for " + id);
  return r.ok();
}

}  // namespace

std::optional<UnitRoster> UnitRoster::Load(const std::string& dataFolder) {
  UnitRoster roster;
  const std::string catalogue = dataFolder + "/UnitCatalogue.json";
  auto j = AssetFile::Read(catalogue);
  if (!j) return std::nullopt;
  {
    PropsReader r(*j, catalogue);
    r.Required("Units");
    auto it = j->find("Units");
    if (r.ok() && (!it->is_array() || !std::all_of(it->begin(), it->end(), [](auto& e) { return e.is_string(); })))
      r.Fail("Units", "must be a list of unit ids");
    if (!r.ok()) return std::nullopt;
    std::set<std::string> seen;
    for (const auto& e : *it) {
      std::string id = e.get<std::string>();
      if (id.empty()) r.Fail("Units", "lists an empty id");
      else if (id == kBaseUnitId) r.Fail("Units", "lists the headquarters, which is not a card");
      else if (!seen.insert(id).second) r.Fail("Units", "lists " + id + " twice");
      if (!r.ok()) return std::nullopt;
      roster.ids_.push_back(id);
    }
  }
  if (!roster.LoadProjectiles(dataFolder + "/projectiles")) return std::nullopt;
  for (const std::string& id : roster.ids_)
    if (!roster.LoadUnit(id, dataFolder + "/units/" + id + ".json")) return std::nullopt;
  if (!roster.LoadBase(dataFolder + "/units/" + kBaseUnitId + ".json")) return std::nullopt;
  if (!roster.CheckReferences()) return std::nullopt;
  return roster;
}

bool UnitRoster::LoadProjectiles(const std::string& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(AssetFile::FullPath(folder), ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    AssetFile::Refuse(folder, "", "the folder is missing or cannot be read");
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    const std::string file = folder + "/" + path.filename().string();
    auto j = AssetFile::Read(file);
    if (!j) return false;
    auto p = ProjectileProps::FromJson(*j, file);
    if (!p) return false;
    if (p->Id != path.stem().string()) {
      AssetFile::Refuse(file, "Id", "is " + p->Id + " but the file is named for " + path.stem().string());
      return false;
    }
    projectiles_.emplace(p->Id, std::move(*p));
  }
  return true;
}

bool UnitRoster::LoadUnit(const std::string& id, const std::string& file) {
  auto j = AssetFile::Read(file);
  if (!j) return false;
  Unit unit;
  unit.Id = id;
  std::string kind;
  PropsReader r(*j, file);
  if (!ReadHeader(r, id, kind, unit.CanShowLogs)) return false;
  const auto& props = (*j)["Props"];
  if (kind == "BattleUnit") {
    unit.Type = Kind::BattleUnit;
    unit.Battle = BattleUnitProps::FromJson(props, file, "Props.");
    if (!unit.Battle) return false;
  } else if (kind == "StructureUnit") {
    unit.Type = Kind::StructureUnit;
    unit.Structure = StructureUnitProps::FromJson(props, file, "Props.");
    if (!unit.Structure) return false;
  } else {
    AssetFile::Refuse(file, "Kind", "must be BattleUnit or StructureUnit, not " + kind);
    return false;
  }
  files_[id] = file;
  units_.emplace(id, std::move(unit));
  return true;
}

bool UnitRoster::LoadBase(const std::string& file) {
  auto j = AssetFile::Read(file);
  if (!j) return false;
  std::string kind;
  bool logs = false;
  PropsReader r(*j, file);
  if (!ReadHeader(r, kBaseUnitId, kind, logs)) return false;
  if (kind != "BaseUnit") r.Fail("Kind", "must be BaseUnit, not " + kind);
  if (!r.ok()) return false;
  auto base = BaseUnitProps::FromJson((*j)["Props"], file, "Props.");
  if (!base) return false;
  base_ = std::move(*base);
  baseFile_ = file;
  return true;
}

bool UnitRoster::CheckReferences() const {
  auto projectileKnown = [&](const std::string& file, const std::string& ref) {
    if (ref.empty() || projectiles_.count(ref)) return true;
    AssetFile::Refuse(file, "Props.ProjectileAssetReference", "names no projectile: " + ref);
    return false;
  };
  for (const auto& [id, unit] : units_) {
    const std::string& file = files_.at(id);
    if (unit.Battle && !projectileKnown(file, unit.Battle->ProjectileAssetReference)) return false;
    if (!unit.Structure) continue;
    const StructureUnitProps& s = *unit.Structure;
    if (!projectileKnown(file, s.ProjectileAssetReference)) return false;
    if (s.UnitReference.empty()) continue;
    const BattleUnitProps* made = Battle(s.UnitReference);
    if (!made) {
      AssetFile::Refuse(file, "Props.UnitReference", "names no walking unit of the catalogue: " + s.UnitReference);
      return false;
    }
    // The generated unit takes the building's level.
    if (made->LevelCount() < s.LevelCount()) {
      AssetFile::Refuse(file, "Props.UnitReference",
                        s.UnitReference + " has " + std::to_string(made->LevelCount()) + " levels but the building has " +
                            std::to_string(s.LevelCount()));
      return false;
    }
  }
  return projectileKnown(baseFile_, base_.ProjectileAssetReference);
}

const UnitRoster::Unit* UnitRoster::Find(const std::string& id) const {
  auto it = units_.find(id);
  return it == units_.end() ? nullptr : &it->second;
}

const BattleUnitProps* UnitRoster::Battle(const std::string& id) const {
  const Unit* u = Find(id);
  return u && u->Battle ? &*u->Battle : nullptr;
}

const StructureUnitProps* UnitRoster::Structure(const std::string& id) const {
  const Unit* u = Find(id);
  return u && u->Structure ? &*u->Structure : nullptr;
}

const ProjectileProps* UnitRoster::Projectile(const std::string& id) const {
  auto it = projectiles_.find(id);
  return it == projectiles_.end() ? nullptr : &it->second;
}

}  // namespace Quorvane
