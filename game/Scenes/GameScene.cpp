#include "Scenes/GameScene.h"

#include <algorithm>

#include "Core/AssetFile.h"
#include "Core/Utils/Constants.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/GameLifetimeScope.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Map/HexHighlighter.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/Hexagon/Map/MapSceneBuilder.h"
#include "Gameplay/UI/Domination/DominationPanel.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Scenes/BattleMapStarter.h"
#include "Scenes/UiFactory.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

namespace {

constexpr const char* kArenas = "data/Arenas.json";

// The placement marker: a thin glowing hexagon just inside the tile.
engine::Template HighlightTemplate() {
  auto mesh = std::make_shared<const engine::Mesh>(engine::MakeHexPrism(HexMetrics::HexRadius * 0.82f, 0.08f, 1));
  auto look = engine::MakeMaterial("Highlight", engine::Color(1.0f, 0.95f, 0.55f, 0.55f), true);
  return engine::Template{"Highlight", [mesh, look](engine::Object& root) {
                            auto& r = root.AddComponent<engine::MeshRenderer>();
                            r.SetMesh(mesh);
                            r.SetSharedMaterial(look);
                          }};
}

}  // namespace

std::vector<std::string> GameScene::ArenaMapReferences() {
  std::vector<std::string> references;
  auto j = AssetFile::Read(kArenas);
  if (!j) return references;
  auto arenas = j->find("Arenas");
  if (arenas == j->end() || !arenas->is_array()) return references;
  for (const auto& arena : *arenas) {
    std::vector<std::string> maps;
    if (!arena.is_object() || !AssetFile::StringList(arena, "MapSceneReferences", maps, kArenas)) continue;
    for (auto& m : maps)
      if (std::find(references.begin(), references.end(), m) == references.end()) references.push_back(m);
  }
  return references;
}

void GameScene::Register(engine::World& world) {
  world.RegisterScene(Constants::GameScene, &GameScene::Build);
  MapSceneBuilder::RegisterMapScenes(world);
}

void GameScene::Build(engine::Scene& scene) {
  // Started straight into the battle: the first arena's first map, as Play would pick it.
  std::vector<std::string> maps = ArenaMapReferences();
  if (BattleProperties::Map.empty() && !maps.empty()) BattleProperties::Map = maps.front();

  engine::Object& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.transform().setRotation(engine::Quaternion::Euler(55, 0, 0));
  cameraObject.transform().setPosition(engine::Vector3{0, 0.5f, 0} - cameraObject.transform().forward() * 80);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = 30;
  camera.backgroundColor = engine::Color::FromBytes(36, 52, 70);

  auto& mapManager = scene.CreateObject("MapManager").AddComponent<MapManager>();
  mapManager._mapSceneReferences = maps;
  auto& highlighter = scene.CreateObject("HexHighlighter").AddComponent<HexHighlighter>();
  highlighter._highlightReference = HighlightTemplate();
  auto& fxPool = scene.CreateObject("FxPool").AddComponent<FxPool>();
  auto& healthBars = scene.CreateObject("HealthBarCanvas").AddComponent<HealthBarCanvas>();

  engine::RectTransform& hud = UiFactory::Canvas(scene, "BattleCanvas");
  auto& domination = DominationPanel::Create(hud);

  auto& starter = scene.CreateObject("BattleMapStarter").AddComponent<BattleMapStarter>();
  starter.BattleCamera = &camera;

  GameLifetimeScope::References refs;
  refs._mapManager = &mapManager;
  refs._fxPool = &fxPool;
  refs._hexHighlighter = &highlighter;
  refs._healthBarCanvas = &healthBars;
  refs._dominationPanel = &domination;
  scene.SetServices(std::make_unique<GameLifetimeScope>(scene.world(), refs));
}

}  // namespace Quorvane
