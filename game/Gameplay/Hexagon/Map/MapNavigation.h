#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Quorvane {

struct MapData;

// The baked navigation of a map: the graphs "PlayerGraph" and "AIGraph" over the tiles, serialised
// by the path-finding package. Both sides walk the same ground; walls cut one graph or the other.
class MapNavigation {
 public:
  static constexpr const char* PlayerGraph = "PlayerGraph";
  static constexpr const char* AIGraph = "AIGraph";
  static constexpr float CellSize = 0.5f;

  static std::vector<uint8_t> Bake(const MapData& map);
  // The bytes file beside the map file, named by its Navigation field.
  static std::filesystem::path BytesPath(const std::filesystem::path& mapFile, const MapData& map);
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file);
};

}  // namespace Quorvane
