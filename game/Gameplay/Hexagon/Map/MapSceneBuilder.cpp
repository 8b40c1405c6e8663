/*
 * Turns map data into a live scene: one object carries the graph, its scope and the environment
 * component, with a child per tile, beside objects for walls, base anchors and decorations.
 * RegisterMapScenes ties each map file's reference to a callback that reads the map and its
 * navigation bytes and passes both to the main Build. A refused map ends there, while missing or
 * mismatched bytes only leave the graph with an empty cache. The scope is configured last, once
 * the graph's fields and node list are filled.
 */
#include "Gameplay/Hexagon/Map/MapSceneBuilder.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Core/AssetFile.h"
#include "Core/Utils/Constants.h"
#include "Gameplay/Hexagon/Graph/EnvironmentObjects.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexGraphScope.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Graph/WallObject.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/di/scope.h"
#include "engine/nav/nav_cut.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

namespace {

struct Model {
  std::shared_ptr<const engine::Mesh> mesh;
  float centreY;  // local height of the mesh's centre; every model's top is at 1
};

// The tile models: a full prism and a lower one, both on the widened hexagon.
const Model* FindModel(const std::string& name) {
  // Both models are built on the first call and live until the program ends, so the returned
  // pointers stay valid and tiles share the meshes.
  static const Model smooth{engine::PrimitiveMesh(engine::PrimitiveType::HexPrism), 0.5f};
  // With a height of 0.6 and its centre at 0.7, this prism spans 0.4 to 1.0, level with the top of
  // the full one.
  static const Model flat{std::make_shared<const engine::Mesh>(engine::MakeHexPrism(engine::kHexCornerRadius, 0.6f)),
                          0.7f};
  if (name == "SmoothHex") return &smooth;
  if (name == "FlatHex") return &flat;
  return nullptr;
}

// The collider's own outline, drawn only while a designer asks for it.
const std::shared_ptr<const engine::Mesh>& ColliderMesh() {
  static const auto mesh = std::make_shared<const engine::Mesh>(engine::MakeHexPrism(HexMetrics::HexRadius, 1.0f, 1));
  return mesh;
}

// The position and scale are local to the parent, so a decoration's own yaw and scale carry over
// to its parts.
void AddRenderer(engine::Object& o, engine::PrimitiveType type, engine::Color c, engine::Vector3 at,
                 engine::Vector3 scale) {
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(scale);
  o.AddComponent<engine::MeshRenderer>(type, engine::MakeMaterial(o.name(), c));
}

}  // namespace

// An empty name counts as unknown here, although Build accepts it as a tile without a model.
bool MapSceneBuilder::IsKnownModel(const std::string& model) { return FindModel(model) != nullptr; }

// The lambda captures the material and size by value because the template is kept in the graph and
// run long after the MapWallTemplate reference may have gone. Walls raised from one template share
// the material.
engine::Template MapSceneBuilder::WallTemplate(const MapWallTemplate& wall) {
  auto material = engine::MakeMaterial("EdgeWall", wall.Color);
  engine::Vector3 size = wall.Size;
  return engine::Template{"EdgeWall", [material, size](engine::Object& root) {
                            root.transform().setLocalScale(size);
                            root.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, material);
                            root.AddComponent<WallObject>();
                            // The cut covers the wall's own box; it opens once the wall has risen.
                            engine::Object& cut = root.world().CreateObject("Cut", &root.transform());
                            // The unit box is a child of the scaled root, so it grows to the
                            // wall's size: with the default scale it becomes 0.5 by 3 by 1.8.
                            cut.AddComponent<engine::NavCut>().SetBox(engine::Vector3::Zero(), engine::Vector3::One());
                            cut.SetActive(false);
                          }};
}

// Creates a root with the placement and, if asked for, the collider, and puts the visible parts
// below it. Each kind sets its own box to go with its parts, in the root's local space.
engine::Object& MapSceneBuilder::BuildDecoration(engine::Scene& scene, engine::Transform& parent,
                                                 const MapDecoration& d) {
  engine::Object& o = scene.CreateObject(d.Name.empty() ? d.Kind : d.Name, &parent);
  o.transform().setPosition(d.Position);
  o.transform().setRotation(engine::Quaternion::Euler(0, d.Yaw, 0));
  // The scale is uniform and reaches the parts too: at 2, a tree's crown centre moves from 1.9 to
  // 3.8 above the root.
  o.transform().setLocalScale(engine::Vector3::One() * d.Scale);
  engine::Vector3 box{1, 1, 1}, centre{0, 0.5f, 0};
  if (d.Kind == "Tree") {
    AddRenderer(scene.CreateObject("Trunk", &o.transform()), engine::PrimitiveType::Cylinder,
                engine::Color::FromBytes(112, 78, 48), {0, 0.6f, 0}, {0.45f, 0.6f, 0.45f});
    AddRenderer(scene.CreateObject("Crown", &o.transform()), engine::PrimitiveType::Sphere,
                engine::Color::FromBytes(58, 140, 62), {0, 1.9f, 0}, {1.8f, 1.8f, 1.8f});
    // A height of 2.8 around 1.4 spans 0 to 2.8, so the box starts at the root's origin. It is
    // narrower than the crown, 1.2 against 1.8.
    box = {1.2f, 2.8f, 1.2f};
    centre = {0, 1.4f, 0};
  } else if (d.Kind == "Rock") {
    AddRenderer(scene.CreateObject("Stone", &o.transform()), engine::PrimitiveType::Sphere,
                engine::Color::FromBytes(128, 128, 136), {0, 0.3f, 0}, {1.4f, 0.8f, 1.2f});
    // Centred at 0.3 with a height of 0.8, the box runs from -0.1 to 0.7, reaching slightly below
    // the root's origin.
    box = {1.4f, 0.8f, 1.2f};
    centre = {0, 0.3f, 0};
  } else {
    // Any kind other than Tree or Rock ends up here, so an unrecognised one is drawn as a bush.
    AddRenderer(scene.CreateObject("Leaves", &o.transform()), engine::PrimitiveType::Sphere,
                engine::Color::FromBytes(82, 160, 70), {0, 0.35f, 0}, {1.2f, 0.8f, 1.2f});
    box = {1.2f, 0.8f, 1.2f};
    centre = {0, 0.35f, 0};
  }
  // Without colliders the object also keeps its default layer, so a search by the Environment
  // layer does not find it.
  if (d.Colliders) {
    o.setLayer(engine::Layers::NameToLayer("Environment"));
    auto& collider = o.AddComponent<engine::BoxCollider>();
    collider.setSize(box);
    collider.setCenter(centre);
  }
  return o;
}

// Expects a map that already passed the load rules, as it checks neither ids nor anchors itself.
// Empty navigation bytes are accepted and handed to the graph as they are.
void MapSceneBuilder::Build(engine::Scene& scene, const MapData& map, std::vector<uint8_t> navigationBytes,
                            std::string navigationFile) {
  engine::Scope& scope = engine::Scope::Install(scene);

  engine::Object& graphObject = scene.CreateObject("HexGraph");
  auto& graph = graphObject.AddComponent<HexGraph>();
  auto& graphScope = graphObject.AddComponent<HexGraphScope>();
  auto& environment = graphObject.AddComponent<EnvironmentObjects>();
  graph.MinX = map.MinX;
  graph.MaxX = map.MaxX;
  graph.MinZ = map.MinZ;
  graph.MaxZ = map.MaxZ;
  graph.MatPlayerUnit = engine::MakeMaterial("PlayerUnit", map.MatPlayerUnit);
  graph.MatAIUnit = engine::MakeMaterial("AIUnit", map.MatAIUnit);
  graph.EdgeWallRef = WallTemplate(map.EdgeWallRef);
  graph._cacheData = std::move(navigationBytes);
  graph._cacheFile = std::move(navigationFile);
  graph._playerBaseUnitReference = map.PlayerBaseUnitReference;
  graph._enemyBaseUnitReference = map.EnemyBaseUnitReference;

  engine::Object& walls = scene.CreateObject("Walls");
  graph._wallsParent = &walls;
  engine::Object& playerBase = scene.CreateObject("PlayerBase");
  playerBase.transform().setPosition({map.PlayerBase.WorldX, 0, map.PlayerBase.WorldZ});
  graph._playerBase = &playerBase;
  engine::Object& enemyBase = scene.CreateObject("EnemyBase");
  enemyBase.transform().setPosition({map.EnemyBase.WorldX, 0, map.EnemyBase.WorldZ});
  graph._enemyBase = &enemyBase;

  // These materials are made once and shared, so changing one in place would recolour every tile
  // that uses it.
  auto playerHex = engine::MakeMaterial("PlayerHex", map.PlayerHexMat);
  auto enemyHex = engine::MakeMaterial("EnemyHex", map.EnemyHexMat);
  auto sides = engine::MakeMaterial("HexSides", engine::Color::FromBytes(96, 84, 70));
  auto colliderLook = engine::MakeMaterial("HexCollider", engine::Color(0.2f, 0.9f, 0.3f, 0.5f), true);
  const int hexLayer = engine::Layers::NameToLayer(HexLayerName);
  for (const MapTile& t : map.Tiles) {
    engine::Object& o = scene.CreateObject("Hex_" + std::to_string(t.Id), &graphObject.transform());
    o.setTag(Constants::TagHexPlatform);
    o.setLayer(hexLayer);
    o.transform().setPosition({t.Coords.WorldX, 0, t.Coords.WorldZ});
    auto& node = o.AddComponent<HexNodeBehaviour>();
    node.Id = t.Id;
    node.IsPlayerNode = t.IsPlayerNode;
    node.CanHaveStructure = t.CanHaveStructure;
    node.NeighboursIds = t.NeighboursIds;
    node.Coords = t.Coords;
    // Each node gets both side materials, whichever side it starts on; the model's first look is
    // chosen separately below.
    node._playerHexMat = playerHex;
    node._enemyHexMat = enemyHex;
    auto& collider = o.AddComponent<engine::HexPrismCollider>();
    collider.setRadius(HexMetrics::HexRadius);
    collider.setHeight(1);
    // A height of 1 around 0.5 spans 0 to 1, so the collider's top is level with the unscaled
    // models.
    collider.setCenter({0, 0.5f, 0});
    auto& colliderMesh = o.AddComponent<engine::MeshRenderer>();
    colliderMesh.SetMesh(ColliderMesh());
    colliderMesh.SetSharedMaterial(colliderLook);
    // The renderer is added to every tile and merely disabled, so the outline can be switched on
    // later without building anything.
    colliderMesh.setEnabled(t.ShowColliderMesh);
    // A tile with no model still has its node and collider, so it stays part of the graph.
    if (!t.Model.empty()) {
      const Model* model = FindModel(t.Model);
      if (!model) {
        engine::Log::Warning("[MapSceneBuilder] {0}: tile {1} names the unknown model '{2}'; it shows SmoothHex",
                             map.Name, t.Id, t.Model);
        model = FindModel("SmoothHex");
      }
      engine::Object& m = scene.CreateObject("Model", &o.transform());
      // Scaling works about the mesh's centre, so a ModelScale.y other than 1 moves the top: 2 on
      // the smooth model puts it at 0.5 + 1 = 1.5, above the collider.
      m.transform().setLocalPosition({0, model->centreY, 0});
      m.transform().setLocalScale(t.ModelScale);
      auto& r = m.AddComponent<engine::MeshRenderer>();
      r.SetMesh(model->mesh);
      r.SetSharedMaterials({t.IsPlayerNode ? playerHex : enemyHex, sides});
      m.SetActive(t.ShowModel);
    }
    // Nodes are added in the order of map.Tiles, so an index from MapData::IndexOf also fits
    // AllNodes as built here.
    graph.AllNodes.emplace_back(&node);
  }

  engine::Object& decorations = scene.CreateObject("Environment");
  for (const MapDecoration& d : map.Decorations) BuildDecoration(scene, decorations.transform(), d);
  environment.EnvParent = &decorations;
  environment.HexLayer = engine::LayerMask::Of(hexLayer);

  graphScope._hexGraph = &graph;
  // The graph must be assigned to the scope component before this call, which is why both lines
  // close the build.
  graphScope.Configure(scope);
}

void MapSceneBuilder::Build(engine::Scene& scene, const std::string& mapReference) {
  auto map = MapData::LoadAsset(mapReference);
  if (!map) {
    engine::Log::Error("[MapSceneBuilder] The map {0} was refused; its scene stays empty", mapReference);
    return;
  }
  // The path is worked out even when the file turns out to be missing, because the graph receives
  // it either way.
  auto path = MapNavigation::BytesPath(AssetFile::FullPath(mapReference), *map);
  auto bytes = MapNavigation::ReadBytes(path);
  if (!bytes) engine::Log::Error("Failed to read file at {0}. Exception: the file is missing", path.string());
  if (bytes) {
    // The hash covers tile ids and places, so moving a tile drops the bytes while recolouring the
    // map keeps them. Bytes without a cache header pass this check, since Mismatch returns an
    // empty string for them.
    if (std::string why = MapNavigation::Mismatch(*map, *bytes); !why.empty()) {
      AssetFile::Refuse(path.string(), "", why);
      bytes.reset();
    }
  }
  Build(scene, *map, bytes ? std::move(*bytes) : std::vector<uint8_t>{}, path.string());
}

std::vector<std::string> MapSceneBuilder::RegisterMapScenes(engine::World& world) {
  std::vector<std::string> references;
  std::error_code ec;
  std::filesystem::path folder = world.application().assetsPath() / MapsFolder;
  // With the error code given, a folder that cannot be opened yields an empty range instead of an
  // exception, and no maps are registered. Subfolders are not searched.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json")
      references.push_back(std::string(MapsFolder) + "/" + entry.path().filename().string());
  // Directory order is unspecified, so sorting gives the same list on every machine.
  std::sort(references.begin(), references.end());
  // The callback owns a copy of the reference because it runs after this vector has been returned.
  // The map is loaded when the scene is built, not at registration.
  for (const std::string& reference : references)
    world.RegisterScene(reference, [reference](engine::Scene& scene) { Build(scene, reference); });
  return references;
}

}  // namespace Quorvane
