// maptool: the map authoring tool. Fills tile neighbours, validates maps, bakes their navigation
// bytes and does the tile-model chores on a map file's own visual fields. Every write goes through
// a temporary file and a rename.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Gameplay/Hexagon/Graph/HexGraphBuilder.h"
#include "Gameplay/Hexagon/Graph/HexSmoothMeshController.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"
#include "Gameplay/Hexagon/Map/MapSceneBuilder.h"

namespace {

using Quorvane::HexGraphBuilder;
using Quorvane::HexSmoothMeshController;
using Quorvane::MapData;
using Quorvane::MapNavigation;
using Quorvane::MapTile;
namespace fs = std::filesystem;

// Kept by hand beside the command names in Chores and KnownCommand, so a new command needs a line
// here too. Printed to stdout for help and to stderr after a usage error.
constexpr const char* kUsage =
    "usage: maptool COMMAND MAP.json...\n"
    "  check                 validate; fail if the tool would change the map or its navigation bytes\n"
    "  validate              the map rules only (unique ids, neighbours, headquarters anchors)\n"
    "  fill-neighbours       cast each tile's six rays and write the neighbour ids\n"
    "  bake                  write the navigation bytes beside the map\n"
    "  build                 fill-neighbours, then bake\n"
    "  disable-collider-meshes | enable-collider-meshes\n"
    "  disable-models | enable-models\n"
    "  scale-models [X Y Z]  every model takes ScaleOfSmoothMesh (set first when given)\n"
    "  change-models [NAME]  every model becomes SmoothHexModel (set first when given)\n"
    "  delete-childless      remove tiles without a model, then fill the neighbours again\n"
    "  strip-decoration-colliders\n"
    "options: --ray-distance D (fill-neighbours, build, check; default 4)\n";

// One command with one set of arguments, applied to each map file in turn.
struct Options {
  std::string command;
  std::vector<std::string> args;  // command arguments before the files
  std::vector<fs::path> files;
  float rayDistance = 4.0f;
};

void Say(const fs::path& file, const std::string& message) {
  std::fprintf(stderr, "maptool: %s: %s\n", file.string().c_str(), message.c_str());
}

// Binary mode matters to Check, which compares this text with the tool's own output byte for byte.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteMap(const fs::path& file, const MapData& map) {
  return MapData::WriteFileAtomically(file, map.ToText());
}

// The string only carries the bytes to the writer; built from a range, it keeps zero bytes.
bool WriteNavigation(const fs::path& file, const MapData& map) {
  auto bytes = MapNavigation::Bake(map);
  return MapData::WriteFileAtomically(MapNavigation::BytesPath(file, map), std::string(bytes.begin(), bytes.end()));
}

// A tile without a model is fine, but SmoothHexModel is tested even when it is empty.
std::vector<std::string> ModelProblems(const MapData& map) {
  std::vector<std::string> problems;
  for (const MapTile& t : map.Tiles)
    if (!t.Model.empty() && !Quorvane::MapSceneBuilder::IsKnownModel(t.Model))
      problems.push_back("tile " + std::to_string(t.Id) + ": the model '" + t.Model + "' is not known");
  if (!Quorvane::MapSceneBuilder::IsKnownModel(map.SmoothHexModel))
    problems.push_back("SmoothHexModel: the model '" + map.SmoothHexModel + "' is not known");
  return problems;
}

// Everything the tool would change, as messages; none means the map is as the tool leaves it.
std::vector<std::string> Check(const fs::path& file, const MapData& map, float rayDistance) {
  std::vector<std::string> problems = map.AllProblems();
  for (auto& p : ModelProblems(map)) problems.push_back(p);
  // The rays are cast on a copy. The map has to stay as it was read, because the comparisons of
  // the navigation bytes and the file text below depend on it.
  MapData rays = map;
  // Uses the distance given for this run; a map filled with another distance may show differences
  // here.
  HexGraphBuilder(rays, rayDistance).FindAllNeighbours();
  for (size_t i = 0; i < map.Tiles.size(); ++i)
    for (int k = 0; k < 6; ++k) {
      const auto& had = map.Tiles[i].NeighboursIds[k];
      const auto& found = rays.Tiles[i].NeighboursIds[k];
      if (had == found) continue;
      auto name = [](const Quorvane::NullableInt& n) { return n.HasValue ? "tile " + std::to_string(n.Value) : std::string("none"); };
      problems.push_back("tile " + std::to_string(map.Tiles[i].Id) + ": slot " + std::to_string(k) + " holds " +
                         name(had) + " but its ray finds " + name(found) + " (run maptool fill-neighbours)");
    }
  // The bytes are compared with a bake of the map as read, not of the ray-cast copy. Wrong
  // neighbours and stale bytes are thus reported independently of each other.
  fs::path navFile = MapNavigation::BytesPath(file, map);
  auto bytes = MapNavigation::ReadBytes(navFile);
  if (!bytes)
    problems.push_back("the navigation bytes " + navFile.filename().string() + " are missing (run maptool bake)");
  else if (*bytes != MapNavigation::Bake(map))
    problems.push_back("the navigation bytes " + navFile.filename().string() + " are stale (run maptool bake)");
  // Catches differences in layout alone, such as spacing, in a map whose content is otherwise
  // right.
  if (ReadText(file) != map.ToText()) problems.push_back("the file is not laid out as the tool writes it");
  return problems;
}

// Accepts the text only when all of it is a number: "4" passes, "4m" stops at the m and fails, and
// so does an empty string. The output is overwritten even on failure.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == '\0' && !s.empty();
}

// Chores that change the map file only.
const std::map<std::string, std::function<void(MapData&, const Options&)>>& Chores() {
  // Built on the first call. Run and KnownCommand both look commands up here, so an entry is
  // enough to make one work; a chore that takes arguments also has to be allowed for in Parse.
  static const std::map<std::string, std::function<void(MapData&, const Options&)>> chores = {
      {"disable-collider-meshes", [](MapData& m, const Options&) { HexSmoothMeshController(m).DisableColliderMeshes(); }},
      {"enable-collider-meshes", [](MapData& m, const Options&) { HexSmoothMeshController(m).EnableColliderMeshes(); }},
      {"disable-models", [](MapData& m, const Options&) { HexSmoothMeshController(m).DisableSmoothHexMeshes(); }},
      {"enable-models", [](MapData& m, const Options&) { HexSmoothMeshController(m).EnableSmoothHexMeshes(); }},
      {"scale-models",
       [](MapData& m, const Options& o) {
         // Parse lets through either no arguments or three. With none, the scale already stored in
         // the map is used.
         if (o.args.size() == 3) {
           ParseFloat(o.args[0], m.ScaleOfSmoothMesh.x);
           ParseFloat(o.args[1], m.ScaleOfSmoothMesh.y);
           ParseFloat(o.args[2], m.ScaleOfSmoothMesh.z);
         }
         HexSmoothMeshController(m).ModifyScales();
       }},
      {"change-models",
       [](MapData& m, const Options& o) {
         // Without a name, the map's own SmoothHexModel is applied to the tiles.
         if (o.args.size() == 1) m.SmoothHexModel = o.args[0];
         HexSmoothMeshController(m).ChangeSmoothModels();
       }},
      {"strip-decoration-colliders",
       [](MapData& m, const Options&) { HexSmoothMeshController(m).DestroyEnvironmentColliders(); }},
  };
  return chores;
}

// Returns an error message, or an empty string.
std::string Parse(int argc, char** argv, Options& o) {
  if (argc < 2) return "no command given";
  o.command = argv[1];
  // Plain arguments must come before the first map: "scale-models 1 2 1 a.json" gives three
  // arguments and one file, while the same numbers after a.json are an error.
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--ray-distance") {
      // The bounds test comes first so that argv is not read past its end. Stepping i here
      // consumes the value, which would otherwise be taken for a command argument.
      if (i + 1 >= argc || !ParseFloat(argv[++i], o.rayDistance) || o.rayDistance <= 0)
        return "--ray-distance takes a positive number";
    } else if (a.size() > 5 && a.substr(a.size() - 5) == ".json") {
      o.files.emplace_back(a);
    } else if (o.files.empty()) {
      o.args.push_back(a);
    } else {
      return "unexpected argument '" + a + "'";
    }
  }
  if (o.files.empty()) return "no map file given";
  bool argsAllowed = o.command == "scale-models" || o.command == "change-models";
  if (!o.args.empty() && !argsAllowed) return "'" + o.command + "' takes no arguments besides map files";
  if (o.command == "scale-models" && !o.args.empty() && o.args.size() != 3) return "scale-models takes X Y Z";
  if (o.command == "change-models" && o.args.size() > 1) return "change-models takes one model name";
  // Checked before any map is opened, so a mistyped name leaves all the files untouched.
  if (o.command == "change-models" && o.args.size() == 1 && !Quorvane::MapSceneBuilder::IsKnownModel(o.args[0]))
    return "the model '" + o.args[0] + "' is not known";
  return {};
}

// 0 when the file is fine (or was written), 1 when it is refused or failed.
int Run(const Options& o, const fs::path& file) {
  auto map = MapData::Read(file);
  if (!map) {
    Say(file, "refused (see the errors above)");
    return 1;
  }
  const std::string& c = o.command;
  if (c == "check" || c == "validate") {
    // Both commands only report and return from this branch, ahead of the code that writes.
    auto problems = c == "check" ? Check(file, *map, o.rayDistance) : map->AllProblems();
    for (const auto& p : problems) Say(file, p);
    if (problems.empty()) std::printf("maptool: %s: ok (%zu tiles)\n", file.string().c_str(), map->Tiles.size());
    return problems.empty() ? 0 : 1;
  }
  bool fill = c == "fill-neighbours" || c == "build";
  bool bake = c == "bake" || c == "build";
  // Has to come before the bake further down, which works from the neighbours held in memory.
  if (fill) HexGraphBuilder(*map, o.rayDistance).FindAllNeighbours();
  if (c == "delete-childless") {
    int removed = HexSmoothMeshController(*map).DeleteChildlessMeshes();
    std::printf("maptool: %s: removed %d tiles without a model\n", file.string().c_str(), removed);
    // Baking again is needed only when tiles have gone; the map file is written in either case.
    bake = removed > 0;
  }
  // Commands outside the table, such as bake or build, find nothing here and pass through.
  auto chore = Chores().find(c);
  if (chore != Chores().end()) chore->second(*map, o);
  // Refuse to write a map that breaks the load rules (a chore can not, a fill can not either, but
  // a hand-edited file may already).
  auto problems = map->LoadProblems();
  for (const auto& p : problems) Say(file, p);
  if (!problems.empty()) return 1;
  // A plain bake leaves the map file alone. For the rest the map is written first, and a failure
  // there returns before the navigation bytes are replaced, so they do not get ahead of their map.
  if (c != "bake" && !WriteMap(file, *map)) return 1;
  if (bake && !WriteNavigation(file, *map)) return 1;
  std::printf("maptool: %s: %s done\n", file.string().c_str(), c.c_str());
  return 0;
}

bool KnownCommand(const std::string& c) {
  return c == "check" || c == "validate" || c == "fill-neighbours" || c == "bake" || c == "build" ||
         c == "delete-childless" || Chores().count(c) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Handled before Parse, which would complain that no map file was given.
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Usage errors end with status 2 before any file is handled; status 1 is left for maps that were
  // refused or failed.
  std::string error = Parse(argc, argv, o);
  if (error.empty() && !KnownCommand(o.command)) error = "unknown command '" + o.command + "'";
  if (!error.empty()) {
    std::fprintf(stderr, "maptool: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  int failed = 0;
  // A failure does not stop the loop: the remaining maps are still processed, and one failed map
  // is enough for status 1.
  for (const auto& file : o.files) failed += Run(o, file);
  return failed == 0 ? 0 : 1;
}
