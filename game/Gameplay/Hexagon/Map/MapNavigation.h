#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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
  // A hash of the tiles the navigation is baked from (ids and places); the bytes carry it.
  static uint32_t LayoutHash(const MapData& map);
  // Empty when the bytes were baked from this map's tiles; otherwise what is wrong with them.
  static std::string Mismatch(const MapData& map, const std::vector<uint8_t>& bytes);
  // The bytes file beside the map file, named by its Navigation field.
  static std::filesystem::path BytesPath(const std::filesystem::path& mapFile, const MapData& map);
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& file);
};

}  // namespace Quorvane
