/*
 * Turns map files into MapData and back, and checks that a map hangs together. Read parses the
 * text, FromJson fills the fields through Reader, and LoadProblems then tests ids, links and
 * headquarters; a map is returned only if all three stages pass. In the other direction ToText
 * lays out the result of ToJson, and WriteFileAtomically puts bytes on disk. AllProblems adds
 * stricter checks of the tile layout that loading does not demand.
 */
#include "Gameplay/Hexagon/Map/MapData.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "Core/AssetFile.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "engine/core/log.h"

namespace Quorvane {

namespace {

using Json = MapData::Json;

// Field readers over one file: an absent field keeps its default, a wrong one is refused.
struct Reader {
  std::string file;
  // Cleared by the first failure and never set again. Reading goes on regardless, so one attempt
  // reports all the wrong fields it meets, and FromJson looks at the flag at the end.
  bool ok = true;

  // The field is a full path such as Tiles[3].WorldX, built by the callers, so the report points
  // to the exact entry.
  void Fail(const std::string& field, const std::string& why) {
    AssetFile::Refuse(file, field, why);
    ok = false;
  }
  // Absent and null are treated alike, which is how a field keeps its default. The pointer refers
  // into the given object and is valid only as long as that is.
  const Json* Find(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
  }
  void Float(const Json& j, const char* key, float& out, const std::string& field) {
    if (const Json* v = Find(j, key)) {
      if (auto f = AssetFile::FiniteNumber(*v))
        out = *f;
      else
        Fail(field, "must be a finite number");
    }
  }
  // Writes to out only when the value is accepted, so a refused field still holds its default
  // while the remaining fields are read.
  void Int(const Json& j, const char* key, int& out, const std::string& field) {
    if (const Json* v = Find(j, key)) {
      if (auto i = AssetFile::WholeNumber(*v))
        out = *i;
      else
        Fail(field, "must be a whole number within the int range");
    }
  }
  void Bool(const Json& j, const char* key, bool& out, const std::string& field) {
    if (const Json* v = Find(j, key)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        Fail(field, "must be true or false");
    }
  }
  void String(const Json& j, const char* key, std::string& out, const std::string& field) {
    if (const Json* v = Find(j, key)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        Fail(field, "must be a string");
    }
  }
  void Colour(const Json& j, const char* key, engine::Color& out, const std::string& field) {
    std::string hex;
    String(j, key, hex, field);
    // An absent field, a wrong type and an empty text all end here with the default kept. The
    // wrong type has been reported by String already, so it is not reported twice.
    if (hex.empty()) return;
    if (auto c = engine::Color::FromHex(hex))
      out = *c;
    else
      Fail(field, "must be a colour written #RRGGBB");
  }
  void Vector(const Json& j, const char* key, engine::Vector3& out, const std::string& field) {
    const Json* v = Find(j, key);
    if (!v) return;
    // All three entries are checked before any is used, so the target is never half filled.
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
      Fail(field, "must be a list of three numbers");
      return;
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
  }
  // Each coordinate is optional by itself: an object with only WorldX changes that one and leaves
  // WorldZ at its default.
  void Coords(const Json& j, const char* key, HexCoords& out, const std::string& field) {
    const Json* v = Find(j, key);
    if (!v) return;
    if (!v->is_object()) {
      Fail(field, "must be an object with WorldX and WorldZ");
      return;
    }
    Float(*v, "WorldX", out.WorldX, field + ".WorldX");
    Float(*v, "WorldZ", out.WorldZ, field + ".WorldZ");
  }
};

// Rounded so that a map read and written again keeps its text.
double Round(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
// Writes the list of three that Reader::Vector expects. Rounding to four decimals hides the noise
// of widening a float: 0.1f becomes 0.10000000149 as a double, and is written as 0.1.
Json Vec(engine::Vector3 v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); }
Json Coords(HexCoords c) { return Json{{"WorldX", Round(c.WorldX)}, {"WorldZ", Round(c.WorldZ)}}; }
std::string Hex(engine::Color c) {
  // Eight characters are just enough: the hash sign, two digits for each of three channels, and
  // the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.R8(), c.G8(), c.B8());
  return text;
}

// Fills a tile that already holds its defaults. The text in at is the tile's own path, to which
// each field name is added for the reports.
void ReadTile(Reader& r, const Json& j, MapTile& t, const std::string& at) {
  if (!j.is_object()) {
    r.Fail(at, "must be an object");
    return;
  }
  // Int passes over an absent field in silence, so the one field a tile cannot do without is
  // checked separately.
  if (!j.contains("Id")) r.Fail(at + ".Id", "is missing: every tile needs an id");
  r.Int(j, "Id", t.Id, at + ".Id");
  r.Float(j, "WorldX", t.Coords.WorldX, at + ".WorldX");
  r.Float(j, "WorldZ", t.Coords.WorldZ, at + ".WorldZ");
  r.Bool(j, "IsPlayerNode", t.IsPlayerNode, at + ".IsPlayerNode");
  r.Bool(j, "CanHaveStructure", t.CanHaveStructure, at + ".CanHaveStructure");
  if (const Json* n = r.Find(j, "NeighboursIds")) {
    if (!n->is_array() || n->size() != 6) {
      r.Fail(at + ".NeighboursIds", "must list six entries, one per edge (null on the map border)");
    } else {
      // The position in the list is the edge number, so null has to be written out for a border
      // edge: [5, null, ...] links edge 0 to tile 5 and leaves edge 1 open.
      for (int k = 0; k < 6; ++k) {
        const Json& e = (*n)[k];
        if (e.is_null())
          t.NeighboursIds[k] = NullableInt();
        else if (e.is_number_integer())
          t.NeighboursIds[k] = NullableInt(e.get<int>());
        else
          r.Fail(at + ".NeighboursIds", "holds something that is neither a tile id nor null");
      }
    }
  }
  r.String(j, "Model", t.Model, at + ".Model");
  r.Vector(j, "ModelScale", t.ModelScale, at + ".ModelScale");
  r.Bool(j, "ShowModel", t.ShowModel, at + ".ShowModel");
  r.Bool(j, "ShowColliderMesh", t.ShowColliderMesh, at + ".ShowColliderMesh");
}

void ReadDecoration(Reader& r, const Json& j, MapDecoration& d, const std::string& at) {
  if (!j.is_object()) {
    r.Fail(at, "must be an object");
    return;
  }
  r.String(j, "Name", d.Name, at + ".Name");
  r.String(j, "Kind", d.Kind, at + ".Kind");
  r.Vector(j, "Position", d.Position, at + ".Position");
  r.Float(j, "Yaw", d.Yaw, at + ".Yaw");
  r.Float(j, "Scale", d.Scale, at + ".Scale");
  r.Bool(j, "Colliders", d.Colliders, at + ".Colliders");
}

std::string TileName(const MapTile& t) { return "tile " + std::to_string(t.Id); }

}  // namespace

// Checks the form of each field but not whether the fields agree with one another, which is left
// to LoadProblems. The file name is used only in reports.
std::optional<MapData> MapData::FromJson(const Json& j, const std::string& file) {
  Reader r{file};
  MapData m;
  if (!j.is_object()) {
    // Without an object there are no fields to look at, so this is the one failure that ends the
    // reading early.
    r.Fail("", "must hold one JSON object");
    return std::nullopt;
  }
  r.String(j, "Name", m.Name, "Name");
  r.String(j, "Navigation", m.Navigation, "Navigation");
  r.Float(j, "MinX", m.MinX, "MinX");
  r.Float(j, "MaxX", m.MaxX, "MaxX");
  r.Float(j, "MinZ", m.MinZ, "MinZ");
  r.Float(j, "MaxZ", m.MaxZ, "MaxZ");
  r.Coords(j, "PlayerBase", m.PlayerBase, "PlayerBase");
  r.Coords(j, "EnemyBase", m.EnemyBase, "EnemyBase");
  r.String(j, "PlayerBaseUnitReference", m.PlayerBaseUnitReference, "PlayerBaseUnitReference");
  r.String(j, "EnemyBaseUnitReference", m.EnemyBaseUnitReference, "EnemyBaseUnitReference");
  r.Colour(j, "PlayerHexMat", m.PlayerHexMat, "PlayerHexMat");
  r.Colour(j, "EnemyHexMat", m.EnemyHexMat, "EnemyHexMat");
  r.Colour(j, "MatPlayerUnit", m.MatPlayerUnit, "MatPlayerUnit");
  r.Colour(j, "MatAIUnit", m.MatAIUnit, "MatAIUnit");
  if (const Json* w = r.Find(j, "EdgeWallRef")) {
    if (w->is_object()) {
      r.Vector(*w, "Size", m.EdgeWallRef.Size, "EdgeWallRef.Size");
      r.Colour(*w, "Color", m.EdgeWallRef.Color, "EdgeWallRef.Color");
    } else {
      r.Fail("EdgeWallRef", "must be an object with Size and Color");
    }
  }
  r.String(j, "SmoothHexModel", m.SmoothHexModel, "SmoothHexModel");
  r.Vector(j, "ScaleOfSmoothMesh", m.ScaleOfSmoothMesh, "ScaleOfSmoothMesh");
  if (const Json* tiles = r.Find(j, "Tiles")) {
    if (!tiles->is_array()) {
      r.Fail("Tiles", "must be a list of tiles");
    } else {
      // Sized up front, so each tile is filled in place by its index, and the path in a report,
      // such as Tiles[0], matches its place in the file.
      m.Tiles.resize(tiles->size());
      for (size_t i = 0; i < tiles->size(); ++i) ReadTile(r, (*tiles)[i], m.Tiles[i], "Tiles[" + std::to_string(i) + "]");
    }
  }
  if (const Json* decos = r.Find(j, "Decorations")) {
    if (!decos->is_array()) {
      r.Fail("Decorations", "must be a list of decorations");
    } else {
      m.Decorations.resize(decos->size());
      for (size_t i = 0; i < decos->size(); ++i)
        ReadDecoration(r, (*decos)[i], m.Decorations[i], "Decorations[" + std::to_string(i) + "]");
    }
  }
  // All or nothing: a single refused field discards the whole map, so callers never receive one
  // that is partly defaults because of errors.
  if (!r.ok) return std::nullopt;
  return m;
}

// Uses the same keys and shapes that FromJson reads, so a field added to one must be added to the
// other or it is lost when a map is saved and loaded.
MapData::Json MapData::ToJson() const {
  Json j;
  j["Name"] = Name;
  j["Navigation"] = Navigation;
  j["MinX"] = Round(MinX);
  j["MaxX"] = Round(MaxX);
  j["MinZ"] = Round(MinZ);
  j["MaxZ"] = Round(MaxZ);
  j["PlayerBase"] = Coords(PlayerBase);
  j["EnemyBase"] = Coords(EnemyBase);
  j["PlayerBaseUnitReference"] = PlayerBaseUnitReference;
  j["EnemyBaseUnitReference"] = EnemyBaseUnitReference;
  j["PlayerHexMat"] = Hex(PlayerHexMat);
  j["EnemyHexMat"] = Hex(EnemyHexMat);
  j["MatPlayerUnit"] = Hex(MatPlayerUnit);
  j["MatAIUnit"] = Hex(MatAIUnit);
  j["EdgeWallRef"] = Json{{"Size", Vec(EdgeWallRef.Size)}, {"Color", Hex(EdgeWallRef.Color)}};
  j["SmoothHexModel"] = SmoothHexModel;
  j["ScaleOfSmoothMesh"] = Vec(ScaleOfSmoothMesh);
  Json tiles = Json::array();
  for (const MapTile& t : Tiles) {
    Json n = Json::array();
    // A missing neighbour is written as null and not left out, which keeps the six entries that
    // ReadTile insists on.
    for (const NullableInt& id : t.NeighboursIds) n.push_back(id.HasValue ? Json(id.Value) : Json(nullptr));
    tiles.push_back(Json{{"Id", t.Id},
                         {"WorldX", Round(t.Coords.WorldX)},
                         {"WorldZ", Round(t.Coords.WorldZ)},
                         {"IsPlayerNode", t.IsPlayerNode},
                         {"CanHaveStructure", t.CanHaveStructure},
                         {"NeighboursIds", n},
                         {"Model", t.Model},
                         {"ModelScale", Vec(t.ModelScale)},
                         {"ShowModel", t.ShowModel},
                         {"ShowColliderMesh", t.ShowColliderMesh}});
  }
  j["Tiles"] = std::move(tiles);
  Json decos = Json::array();
  for (const MapDecoration& d : Decorations)
    decos.push_back(Json{{"Name", d.Name},
                         {"Kind", d.Kind},
                         {"Position", Vec(d.Position)},
                         {"Yaw", Round(d.Yaw)},
                         {"Scale", Round(d.Scale)},
                         {"Colliders", d.Colliders}});
  j["Decorations"] = std::move(decos);
  return j;
}

// Puts each top-level field on its own line, and each tile and decoration too, so a change to one
// tile touches one line of the file.
std::string MapData::ToText() const {
  Json j = ToJson();
  std::string out = "{\n";
  size_t i = 0;
  for (auto& [key, value] : j.items()) {
    out += "  \"" + key + "\": ";
    if (value.is_array() && (key == "Tiles" || key == "Decorations")) {
      // An empty list is closed at once and the loop below does not run. Otherwise the last entry
      // closes it: with two entries, the first is followed by a comma and the second by the
      // bracket.
      out += value.empty() ? "[]" : "[\n";
      for (size_t k = 0; k < value.size(); ++k)
        out += "    " + value[k].dump() + (k + 1 < value.size() ? ",\n" : "\n  ]");
    } else {
      out += value.dump();
    }
    // JSON allows no comma after the last field, so the counter is raised first and compared with
    // the total: with 3 fields, commas follow the first and second only.
    out += ++i < j.size() ? ",\n" : "\n";
  }
  return out + "}\n";
}

// Returns a position in Tiles, not an id, or -1 if no tile has that id. The search is linear, and
// among duplicates the first wins.
int MapData::IndexOf(int id) const {
  for (size_t i = 0; i < Tiles.size(); ++i)
    if (Tiles[i].Id == id) return static_cast<int>(i);
  return -1;
}

// Tests the tiles in list order and returns the first that contains the point, so the order
// decides if more than one does. The result is -1 when the point lies over none.
int MapData::TileAt(float x, float z) const {
  for (size_t i = 0; i < Tiles.size(); ++i)
    if (HexMetrics::Contains({Tiles[i].Coords.WorldX, Tiles[i].Coords.WorldZ}, HexMetrics::HexRadius, {x, z}))
      return static_cast<int>(i);
  return -1;
}

// Collects the faults that keep a map from loading, one text for each. An empty result means Read
// will accept the map.
std::vector<std::string> MapData::LoadProblems() const {
  std::vector<std::string> problems;
  std::unordered_map<int, size_t> first;
  for (size_t i = 0; i < Tiles.size(); ++i) {
    // Inserting does not replace an existing entry, so the map keeps the first holder of an id:
    // for ids 4, 7, 4, entry 2 is reported as clashing with entry 0. The next loop uses the same
    // map to tell which ids exist.
    auto [it, added] = first.emplace(Tiles[i].Id, i);
    if (!added)
      problems.push_back(TileName(Tiles[i]) + " (entry " + std::to_string(i) + "): the id is already used by entry " +
                         std::to_string(it->second));
  }
  for (const MapTile& t : Tiles)
    for (int k = 0; k < 6; ++k)
      if (t.NeighboursIds[k].HasValue && !first.count(t.NeighboursIds[k].Value))
        problems.push_back(TileName(t) + ": neighbour slot " + std::to_string(k) + " names tile " +
                           std::to_string(t.NeighboursIds[k].Value) + ", which is not in the map");
  // Without tiles, or with a headquarters over no tile, a match would have nothing to win or lose.
  if (Tiles.empty()) problems.push_back("the map has no tiles");
  // Each headquarters must stand over a tile of its own side. The index is tested for -1 before it
  // is used, so an empty map gives these reports as well and does not read out of range.
  auto anchor = [&](const char* name, HexCoords at, bool player) {
    int i = TileAt(at.WorldX, at.WorldZ);
    if (i < 0) {
      problems.push_back(std::string(name) + " (" + std::to_string(at.WorldX) + ", " + std::to_string(at.WorldZ) +
                         ") stands over no tile");
    } else if (Tiles[i].IsPlayerNode != player) {
      problems.push_back(std::string(name) + " stands on " + TileName(Tiles[i]) + ", which belongs to the other side");
    }
  };
  anchor("PlayerBase", PlayerBase, true);
  anchor("EnemyBase", EnemyBase, false);
  return problems;
}

// Goes on from the load checks to the geometry: each link must be returned by the other tile and
// must lead to the place where that edge points.
std::vector<std::string> MapData::AllProblems() const {
  std::vector<std::string> problems = LoadProblems();
  for (const MapTile& t : Tiles)
    for (int k = 0; k < 6; ++k) {
      if (!t.NeighboursIds[k].HasValue) continue;
      int n = IndexOf(t.NeighboursIds[k].Value);
      // A link to an id that does not exist is already in the list from LoadProblems.
      if (n < 0) continue;
      const MapTile& other = Tiles[n];
      // Seen from the other tile, the shared edge is the opposite one, three further round: slot 1
      // must be answered by slot 4, and slot 4 by slot (4 + 3) % 6 = 1.
      const NullableInt& back = other.NeighboursIds[(k + 3) % 6];
      if (!back.HasValue || back.Value != t.Id)
        problems.push_back(TileName(t) + ": slot " + std::to_string(k) + " names " + TileName(other) + ", but " +
                           TileName(other) + "'s slot " + std::to_string((k + 3) % 6) + " does not name it back");
      engine::Vector2 d = engine::Vector2(other.Coords.WorldX - t.Coords.WorldX, other.Coords.WorldZ - t.Coords.WorldZ);
      engine::Vector2 expected = HexMetrics::EdgeDirection(k) * HexMetrics::NeighbourDistance;
      // Compares the actual offset between the two centres with the ideal one, and lets them
      // differ by up to 0.25 world units, so small position errors do not count. Two tiles that
      // name each other wrongly are reported once from each side.
      if ((d - expected).Magnitude() > 0.25f)
        problems.push_back(TileName(t) + ": slot " + std::to_string(k) + " names " + TileName(other) +
                           ", which does not lie across edge " + std::to_string(k));
    }
  return problems;
}

// Returns nothing on failure, and each reason has been reported through AssetFile::Refuse by then,
// so callers need not report it again.
std::optional<MapData> MapData::Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    AssetFile::Refuse(path.string(), "", "the file is missing or cannot be read");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off, so bad text gives a discarded value that is tested
  // below.
  Json j = Json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) {
    AssetFile::Refuse(path.string(), "", "the file is not valid JSON");
    return std::nullopt;
  }
  auto map = FromJson(j, path.string());
  if (!map) return std::nullopt;
  auto problems = map->LoadProblems();
  // All problems are reported before the map is refused, so they can be mended in one pass.
  for (const std::string& p : problems) AssetFile::Refuse(path.string(), "Tiles", p);
  if (!problems.empty()) return std::nullopt;
  return map;
}

std::optional<MapData> MapData::LoadAsset(const std::string& assetPath) {
  return Read(AssetFile::FullPath(assetPath));
}

// Writes to a neighbouring temporary file first and then renames it over the target, so a write
// that fails midway leaves the existing file as it was.
bool MapData::WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temp = path;
  // The suffix is added to the full path, so both files lie in the same directory and the rename
  // does not have to cross file systems.
  temp += ".tmp";
  {
    // The stream lives in a block of its own, so the file is closed before it is renamed. Some
    // platforms refuse to rename a file that is still open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      engine::Log::Error("Failed to create file at {0}. Exception: cannot open for writing", temp.string());
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when they reach the disk, so they are pushed out before the
    // stream's state is tested.
    out.flush();
    if (!out) {
      engine::Log::Error("Failed to write file at {0}. Exception: the write did not complete", temp.string());
      return false;
    }
  }
  std::error_code ec;
  // The form with an error code reports failure without throwing.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    engine::Log::Error("Failed to write file at {0}. Exception: {1}", path.string(), ec.message());
    // The code is reused here, so the message has to be logged first. Whether the clean-up
    // succeeds does not change the result.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace Quorvane
