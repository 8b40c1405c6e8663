#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {
class Scene;
}

namespace Quorvane {

struct MapData;
struct MapDecoration;
struct MapWallTemplate;

// A map scene built from its map file: the graph object with its scope, tiles and decorations,
// the walls' parent and the two headquarters anchors. One scene per map reference.
class MapSceneBuilder {
 public:
  // The folder under assets/ that holds the map files.
  static constexpr const char* MapsFolder = "maps";
  // The tiles' physics layer.
  static constexpr const char* HexLayerName = "HexPlatform";

  // Registers a scene named after each map file's reference ("maps/<file>.json"); returns the references.
  static std::vector<std::string> RegisterMapScenes(engine::World& world);
  // A map that is refused at load leaves its scene empty (and so without a map scope).
  static void Build(engine::Scene& scene, const std::string& mapReference);
  static void Build(engine::Scene& scene, const MapData& map, std::vector<uint8_t> navigationBytes,
                    std::string navigationFile = "");

  // The tile models a map may name.
  static bool IsKnownModel(const std::string& model);
  static engine::Template WallTemplate(const MapWallTemplate& wall);
  static engine::Object& BuildDecoration(engine::Scene& scene, engine::Transform& parent, const MapDecoration& d);
};

}  // namespace Quorvane
