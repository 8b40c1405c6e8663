/*
 * Loads the unit catalogue and the projectile, unit and headquarters files into a roster that
 * keeps only what passed its checks. A faulty catalogue yields no roster at all, while any other
 * bad file is noted as refused and left out. The order in Load matters: projectiles come first
 * because the headquarters is checked against them at once, and references of the listed units are
 * checked last, when all the units they could name have been read. Lookups give null, or an empty
 * model, for an id the roster does not hold.
 */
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
  r.List("Model");
  r.RejectUnknownFields();
  // CanShowLogs and Model may be missing; these three may not.
  r.Required("Id");
  r.Required("Kind");
  r.Required("Props");
  // Compared only when the fields are in order, so a missing Id is not reported a second time as a
  // wrong one.
  if (r.ok() && fileId != id) r.Fail("Id", "is " + fileId + " but the file is named for " + id);
  return r.ok();
}

// The file's "Model", when it has one; false when it breaks a rule.
bool ReadModel(const AssetFile::Json& j, const std::string& file, UnitModel& out) {
  // Without a "Model" the caller's model stays as it was, which counts as success.
  if (!j.contains("Model")) return true;
  auto model = UnitModel::FromJson(j["Model"], file);
  if (!model) return false;
  out = std::move(*model);
  return true;
}

}  // namespace

std::optional<UnitRoster> UnitRoster::Load(const std::string& dataFolder) {
  UnitRoster roster;
  const std::string catalogue = dataFolder + "/UnitCatalogue.json";
  auto j = AssetFile::Read(catalogue);
  if (!j) return std::nullopt;
  std::vector<std::string> listed;
  {
    PropsReader r(*j, catalogue);
    r.Required("Units");
    auto it = j->find("Units");
    // r.ok() is tested first because a missing "Units" leaves the iterator at the end, where it
    // must not be read.
    if (r.ok() && (!it->is_array() || !std::all_of(it->begin(), it->end(), [](auto& e) { return e.is_string(); })))
      r.Fail("Units", "must be a list of unit ids");
    if (!r.ok()) return std::nullopt;
    // One empty, repeated or headquarters id refuses the whole catalogue, not just that entry.
    // LoadUnit can therefore count on each id coming once.
    std::set<std::string> seen;
    for (const auto& e : *it) {
      std::string id = e.get<std::string>();
      if (id.empty()) r.Fail("Units", "lists an empty id");
      else if (id == kBaseUnitId) r.Fail("Units", "lists the headquarters, which is not a card");
      else if (!seen.insert(id).second) r.Fail("Units", "lists " + id + " twice");
      if (!r.ok()) return std::nullopt;
      listed.push_back(id);
    }
  }
  // The result is not needed: without projectiles, units that name one fall out in
  // DropBrokenReferences, and those that name none stay.
  roster.LoadProjectiles(dataFolder + "/projectiles");
  for (const std::string& id : listed)
    if (roster.LoadUnit(id, UnitFile(dataFolder, id))) roster.ids_.push_back(id);
  // LoadBase sets baseFile_ only on success, so an empty one goes with a headquarters that did not
  // load.
  if (!roster.LoadBase(UnitFile(dataFolder, kBaseUnitId))) roster.baseFile_.clear();
  roster.DropBrokenReferences();
  return roster;
}

std::string UnitRoster::UnitFile(const std::string& dataFolder, const std::string& id) {
  return dataFolder + "/units/" + id + ".json";
}

bool UnitRoster::LoadProjectiles(const std::string& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // Given ec, opening a missing folder sets the error and yields an empty range instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(AssetFile::FullPath(folder), ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) {
    AssetFile::Refuse(folder, "", "the folder is missing or cannot be read");
    Refuse(folder);
    return false;
  }
  // Directory order is unspecified; sorting makes files load, and errors appear, in the same order
  // on each run.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    const std::string file = folder + "/" + path.filename().string();
    auto j = AssetFile::Read(file);
    auto p = j ? ProjectileProps::FromJson(*j, file) : std::nullopt;
    // An Id has to equal the file name without .json, so arrow.json must hold "arrow". This also
    // keeps two files from claiming one id.
    if (p && p->Id != path.stem().string()) {
      AssetFile::Refuse(file, "Id", "is " + p->Id + " but the file is named for " + path.stem().string());
      p.reset();
    }
    if (!p) {
      Refuse(file);
      continue;
    }
    projectiles_.emplace(p->Id, std::move(*p));
  }
  return true;
}

bool UnitRoster::LoadUnit(const std::string& id, const std::string& file) {
  const size_t refusedBefore = refused_.size();
  // The file is put down as refused in advance, so each early return leaves it that way; success
  // cuts the list back. With 2 refused before, it holds 3 during the read and 2 again afterwards.
  // Nothing in between may refuse another file, or that entry would be cut too.
  Refuse(file);
  auto j = AssetFile::Read(file);
  if (!j) return false;
  Unit unit;
  unit.Id = id;
  std::string kind;
  PropsReader r(*j, file);
  if (!ReadHeader(r, id, kind, unit.CanShowLogs)) return false;
  const auto& props = (*j)["Props"];
  // The kind decides which one of Battle and Structure is filled. References relies on this: where
  // Battle is empty, it reads Structure without a check.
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
  if (!ReadModel(*j, file, unit.Model)) return false;
  refused_.resize(refusedBefore);
  files_[id] = file;
  units_.emplace(id, std::move(unit));
  return true;
}

bool UnitRoster::LoadBase(const std::string& file) {
  auto j = AssetFile::Read(file);
  if (!j) {
    Refuse(file);
    return false;
  }
  std::string kind;
  bool logs = false;
  PropsReader r(*j, file);
  // The result can be ignored, since r remembers the failure and is asked again below.
  ReadHeader(r, kBaseUnitId, kind, logs);
  if (kind != "BaseUnit") r.Fail("Kind", "must be BaseUnit, not " + kind);
  auto base = r.ok() ? BaseUnitProps::FromJson((*j)["Props"], file, "Props.") : std::nullopt;
  // Checked here because DropBrokenReferences goes through the listed ids only, and the
  // headquarters is never among them.
  if (base && !ProjectileKnown(file, base->ProjectileAssetReference)) base.reset();
  // Comes last because it writes straight into baseModel_; nothing after it can fail.
  if (base && !ReadModel(*j, file, baseModel_)) base.reset();
  if (!base) {
    Refuse(file);
    return false;
  }
  base_ = std::move(*base);
  baseFile_ = file;
  return true;
}

bool UnitRoster::ProjectileKnown(const std::string& file, const std::string& ref) const {
  // An empty reference means no projectile is wanted and passes.
  if (ref.empty() || projectiles_.count(ref)) return true;
  AssetFile::Refuse(file, "Props.ProjectileAssetReference", "names no projectile that loaded: " + ref);
  return false;
}

bool UnitRoster::References(const std::string& file, const Unit& unit) const {
  if (unit.Battle) return ProjectileKnown(file, unit.Battle->ProjectileAssetReference);
  const StructureUnitProps& s = *unit.Structure;
  if (!ProjectileKnown(file, s.ProjectileAssetReference)) return false;
  if (s.UnitReference.empty()) return true;
  // Battle gives null for a building's id as well as for an unknown or dropped one, so each of
  // these breaks the reference.
  const BattleUnitProps* made = Battle(s.UnitReference);
  if (!made) {
    AssetFile::Refuse(file, "Props.UnitReference", "names no walking unit that loaded: " + s.UnitReference);
    return false;
  }
  // The generated unit takes the building's level.
  if (made->LevelCount() < s.LevelCount()) {
    AssetFile::Refuse(file, "Props.UnitReference",
                      s.UnitReference + " has " + std::to_string(made->LevelCount()) + " levels but the building has " +
                          std::to_string(s.LevelCount()));
    return false;
  }
  return true;
}

// If an archer names a lost projectile, the first round drops the archer and the second drops the
// barracks that makes it.
void UnitRoster::DropBrokenReferences() {
  // Walking units first: a building's reference holds only when the unit it makes stays.
  for (bool structures : {false, true}) {
    std::vector<std::string> kept;
    for (const std::string& id : ids_) {
      const Unit& unit = units_.at(id);
      // Units of the kind not on trial in this round are kept unchecked.
      if (unit.IsStructure() != structures || References(files_.at(id), unit)) {
        kept.push_back(id);
        continue;
      }
      Refuse(files_.at(id));
      units_.erase(id);
      files_.erase(id);
    }
    // Replaced only after the loop, which still reads ids through references into the old list.
    // The catalogue's order is kept.
    ids_ = std::move(kept);
  }
}

const UnitRoster::Unit* UnitRoster::Find(const std::string& id) const {
  auto it = units_.find(id);
  return it == units_.end() ? nullptr : &it->second;
}

const UnitModel& UnitRoster::Model(const std::string& id) const {
  // Static, so that a reference to it stays valid after the return. The headquarters gets this
  // empty model too, as it is not among units_.
  static const UnitModel none;
  const Unit* u = Find(id);
  return u ? u->Model : none;
}

const BattleUnitProps* UnitRoster::Battle(const std::string& id) const {
  const Unit* u = Find(id);
  // Null for an unknown id and for a building's alike; Structure does the same the other way
  // round.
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
