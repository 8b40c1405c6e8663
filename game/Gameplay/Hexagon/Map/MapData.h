#pragma once
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Core/DataTypes/HexCoords.h"
#include "Core/DataTypes/NullableInt.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace Quorvane {

// One tile of a map file, with the look the map authoring tool manages.
struct MapTile {
  int Id = 0;
  HexCoords Coords;
  bool IsPlayerNode = true;
  bool CanHaveStructure = true;
  // Slot j: the tile across edge j (edge j faces -(30 + 60 j) degrees from +X).
  std::array<NullableInt, 6> NeighboursIds;

  // Visuals: the tile model (empty: the tile has none), its scale, and which meshes show.
  std::string Model = "SmoothHex";
  engine::Vector3 ModelScale{1, 1, 1};
  bool ShowModel = true;
  bool ShowColliderMesh = false;
};

// A decoration standing on the map; a building placed on its tile removes it.
struct MapDecoration {
  std::string Name;
  std::string Kind = "Tree";  // Tree, Rock or Bush
  engine::Vector3 Position;
  float Yaw = 0;
  float Scale = 1;
  bool Colliders = true;
};

// The wall raised on a building's edges: a box of Size (x across the edge, y along it, z up once
// turned upright) whose navigation cut covers the same box.
struct MapWallTemplate {
  engine::Vector3 Size{0.5f, 3.0f, 1.8f};
  engine::Color Color = engine::Color::FromBytes(201, 194, 180);
};

// A battlefield as the designer wrote it: assets/maps/<name>.json, with its baked navigation bytes
// in the file named by Navigation beside it.
struct MapData {
  using Json = nlohmann::ordered_json;

  std::string Name;
  std::string Navigation;
  float MinX = -10, MaxX = 10, MinZ = -10, MaxZ = 10;
  HexCoords PlayerBase, EnemyBase;
  std::string PlayerBaseUnitReference = "PlayerBase";
  std::string EnemyBaseUnitReference = "AIBase";
  engine::Color PlayerHexMat = engine::Color::FromBytes(63, 127, 224);
  engine::Color EnemyHexMat = engine::Color::FromBytes(217, 83, 74);
  engine::Color MatPlayerUnit = engine::Color::FromBytes(47, 107, 208);
  engine::Color MatAIUnit = engine::Color::FromBytes(196, 60, 60);
  MapWallTemplate EdgeWallRef;
  // What the tool's model chores put on the tiles.
  std::string SmoothHexModel = "SmoothHex";
  engine::Vector3 ScaleOfSmoothMesh{0.96f, 1, 0.96f};
  std::vector<MapTile> Tiles;
  std::vector<MapDecoration> Decorations;

  // Reads a map; a malformed field is refused with an error naming the file and the field.
  static std::optional<MapData> FromJson(const Json& j, const std::string& file);
  Json ToJson() const;

  // The rules a map must keep to be loaded at all: at least one tile, unique tile ids, neighbour ids
  // that name tiles of the map and each headquarters anchor over a tile of its side. Each problem
  // names its tile or anchor.
  std::vector<std::string> LoadProblems() const;
  // Those, plus symmetric neighbours and neighbours only across edges.
  std::vector<std::string> AllProblems() const;

  // Index into Tiles of the tile with this id, or -1.
  int IndexOf(int id) const;
  // Index of the tile whose hexagon holds the ground point, or -1.
  int TileAt(float x, float z) const;

  // Files. Load refuses a map that breaks the load rules, logging every problem.
  static std::optional<MapData> Read(const std::filesystem::path& path);
  static std::optional<MapData> LoadAsset(const std::string& assetPath);
  // The file's text: two-space indentation, one line per tile and decoration.
  std::string ToText() const;
  // Through a temporary file and a rename, so a reader never sees half a map.
  static bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);
};

}  // namespace Quorvane
