#include "Gameplay/Hexagon/Map/MapNavigation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_graph.h"

namespace Quorvane {

std::vector<uint8_t> MapNavigation::Bake(const MapData& map) {
  // The widened hexagon: neighbouring tiles overlap a little, so no seam of cells is lost.
  std::vector<engine::WalkableHex> hexes;
  hexes.reserve(map.Tiles.size());
  for (const MapTile& t : map.Tiles) hexes.push_back({{t.Coords.WorldX, t.Coords.WorldZ}, HexMetrics::WallRadius, 0});
  engine::NavGraph player = engine::NavGraph::Bake(PlayerGraph, hexes, CellSize);
  engine::NavGraph ai = engine::NavGraph::Bake(AIGraph, hexes, CellSize);
  const engine::NavGraph* graphs[] = {&player, &ai};
  return engine::SerializeNavGraphs(graphs, LayoutHash(map));
}

uint32_t MapNavigation::LayoutHash(const MapData& map) {
  std::vector<uint8_t> bytes;
  auto put = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  // Places in millimetres, so a rewrite of the same map with rounded numbers keeps its hash.
  auto mm = [](float v) { return static_cast<int32_t>(std::lround(std::clamp(v * 1000.0f, -2e9f, 2e9f))); };
  for (const MapTile& t : map.Tiles) {
    put(t.Id);
    put(mm(t.Coords.WorldX));
    put(mm(t.Coords.WorldZ));
  }
  return engine::nav_cache::Checksum(bytes);
}

std::string MapNavigation::Mismatch(const MapData& map, const std::vector<uint8_t>& bytes) {
  auto source = engine::nav_cache::Source(bytes);
  if (!source) return {};  // not a cache header at all: the load itself says what is wrong
  if (*source == LayoutHash(map)) return {};
  return "the navigation bytes were baked from another tile layout; bake the map again";
}

std::filesystem::path MapNavigation::BytesPath(const std::filesystem::path& mapFile, const MapData& map) {
  std::filesystem::path name = map.Navigation.empty() ? mapFile.stem().string() + ".nav" : map.Navigation;
  return mapFile.parent_path() / name;
}

std::optional<std::vector<uint8_t>> MapNavigation::ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace Quorvane
