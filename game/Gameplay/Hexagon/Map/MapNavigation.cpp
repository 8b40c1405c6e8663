#include "Gameplay/Hexagon/Map/MapNavigation.h"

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
  return engine::SerializeNavGraphs(graphs);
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
