/*
 * Builds the battle scene in code: it creates the objects, wires their components through pointers
 * and fields, and ends by giving the scene a service scope that knows them. The arena file
 * supplies both the default map and the map manager's list. The unit roster is loaded once and
 * feeds the projectile pool and the base templates. Order matters wherever a later step uses an
 * earlier result: the canvas comes before the panels on it, the hand before the camera's drag
 * test, and the components before the references that point to them.
 */
#include "Scenes/GameScene.h"

#include <algorithm>

#include "Core/AssetFile.h"
#include "Core/Utils/Constants.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/BattleSceneBuilder.h"
#include "Gameplay/Common/GameLifetimeScope.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Map/HexHighlighter.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/Hexagon/Map/MapSceneBuilder.h"
#include "Gameplay/UI/Countdown/CountdownTimer.h"
#include "Gameplay/UI/Domination/DominationPanel.h"
#include "Gameplay/UI/DragPanel/CardHandBuilder.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/UI/Spawns/SpawnProgressCanvas.h"
#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/MapUnitsManager.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"
#include "Gameplay/Units/BaseUnitFactory.h"
#include "Gameplay/Units/UnitRoster.h"
#include "Gameplay/AI/AIManager.h"
#include "Gameplay/Common/GameEndCanvas.h"
#include "Gameplay/Common/MatchEndChecks.h"
#include "LevelPanelSystem/EndScreenBuilder.h"
#include "Gameplay/InputModule/CameraDragController.h"
#include "Gameplay/InputModule/InputManager.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "ResignSystem/ResignOverlay.h"
#include "Scenes/BattleHudBuilder.h"
#include "Scenes/GameplayTutorialBuilder.h"
#include "Scenes/OpponentSearchBuilder.h"
#include "Core/UI/UiFactory.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/layers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

namespace {

constexpr const char* kArenas = "data/Arenas.json";

// The placement marker: a thin glowing hexagon just inside the tile.
engine::Template HighlightTemplate() {
  // The radius is 0.82 of the tile's, so the marker stops short of the edge by 18 percent of the
  // radius. The mesh and the material are made once, outside the lambda, and captured by it;
  // objects built from the template share them instead of making their own.
  auto mesh = std::make_shared<const engine::Mesh>(engine::MakeHexPrism(HexMetrics::HexRadius * 0.82f, 0.08f, 1));
  auto look = engine::MakeMaterial("Highlight", engine::Color(1.0f, 0.95f, 0.55f, 0.55f), true);
  return engine::Template{"Highlight", [mesh, look](engine::Object& root) {
                            auto& r = root.AddComponent<engine::MeshRenderer>();
                            r.SetMesh(mesh);
                            r.SetSharedMaterial(look);
                          }};
}

}  // namespace

// Reads the file anew on each call. A name is added when a linear search does not find it yet, so
// the first occurrence sets its place: arenas listing A, B and then B, C give A, B, C. A file that
// cannot be read, or one without an "Arenas" array, gives an empty list, which callers have to
// expect.
std::vector<std::string> GameScene::ArenaMapReferences() {
  std::vector<std::string> references;
  auto j = AssetFile::Read(kArenas);
  if (!j) return references;
  auto arenas = j->find("Arenas");
  if (arenas == j->end() || !arenas->is_array()) return references;
  for (const auto& arena : *arenas) {
    std::vector<std::string> maps;
    // An entry that is no object, or whose list StringList turns down, is passed over and the
    // remaining arenas still count. The list is declared inside the loop, so names of one arena
    // cannot carry over to the next.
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
  // A map that was already chosen is kept. The second test is needed because front() on an empty
  // vector is undefined; with no arenas the map simply stays empty. The value is written to shared
  // static state, so it outlives this call.
  if (BattleProperties::Map.empty() && !maps.empty()) BattleProperties::Map = maps.front();

  engine::Object& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.transform().setRotation(engine::Quaternion::Euler(55, 0, 0));
  // Steps back 80 units along the view direction from the point (0, 0.5, 0), which puts that point
  // in the middle of the view. The 55 degree pitch splits the distance into about 65.5 vertically
  // and 45.9 horizontally. The rotation has to be set first, since forward() depends on it.
  cameraObject.transform().setPosition(engine::Vector3{0, 0.5f, 0} - cameraObject.transform().forward() * 80);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = 33;
  camera.backgroundColor = engine::Color::FromBytes(36, 52, 70);

  auto& mapManager = scene.CreateObject("MapManager").AddComponent<MapManager>();
  mapManager._mapSceneReferences = maps;
  auto& highlighter = scene.CreateObject("HexHighlighter").AddComponent<HexHighlighter>();
  highlighter._highlightReference = HighlightTemplate();
  auto& fxPool = scene.CreateObject("FxPool").AddComponent<FxPool>();
  auto& healthBars = scene.CreateObject("HealthBarCanvas").AddComponent<HealthBarCanvas>();
  auto& spawnBars = scene.CreateObject("SpawnProgressCanvas").AddComponent<SpawnProgressCanvas>();

  engine::RectTransform& hud = UiFactory::Canvas(scene, "BattleCanvas");
  auto& domination = DominationPanel::Create(hud);

  // The camera follows a target that the drag pans; the map frames it when it is made.
  engine::Object& cameraTarget = scene.CreateObject("CameraTarget");
  auto& cameraDrag = scene.CreateObject("CameraDragController").AddComponent<CameraDragController>();
  cameraDrag._targetToMove = &cameraTarget;
  cameraDrag._camera = &camera;

  // The live units with their target finding, the units' parents, the projectiles and both sides'
  // resource with the player's amount over an income bar.
  engine::Object& unitsObject = scene.CreateObject("MapUnitsManager");
  auto& mapUnits = unitsObject.AddComponent<MapUnitsManager>();
  auto& targetFinding = unitsObject.AddComponent<TargetFindingManager>();
  // Each mask joins the battle, base and structure layers of one side. A layer added for another
  // kind of unit has to be added here as well, or the mask of its side leaves it out.
  targetFinding._playerUnitLayer = engine::Layers::Mask(Constants::LayerPlayerBattleUnit, Constants::LayerPlayerBaseUnit,
                                                        Constants::LayerPlayerStructureUnit);
  targetFinding._aiUnitLayer =
      engine::Layers::Mask(Constants::LayerAIBattleUnit, Constants::LayerAIBaseUnit, Constants::LayerAIStructureUnit);
  auto& playerUnits = scene.CreateObject("PlayerUnits").AddComponent<PlayerUnitsParent>();
  auto& aiUnits = scene.CreateObject("AIUnits").AddComponent<AIUnitsParent>();
  engine::Object& projectilesParent = scene.CreateObject("ProjectilesParent");
  auto& projectilePool = scene.CreateObject("ProjectilePool").AddComponent<ProjectilePool>();
  auto roster = UnitRoster::Load();
  // The roster can be missing. The pool then keeps the entries it was created with, the base
  // templates further down are skipped too, and the rest of the scene is built as usual.
  if (roster) projectilePool._entries = ProjectilePool::EntriesFrom(*roster);
  engine::RectTransform& resourcePanel = UiFactory::Rect(hud, "GameResource", {0.5f, 0}, {0, 150}, {220, 70});
  UiFactory::Image(resourcePanel, engine::Color::FromBytes(20, 28, 40));
  engine::RectTransform& progress = UiFactory::Rect(resourcePanel, "Progress", {0, 0.5f}, {0, 0}, {220, 70});
  // Anchor and pivot now both sit at the middle of the panel's left edge, so the bar first covers
  // the full 220 and a change of its width moves just the right end.
  progress.setPivot({0, 0.5f});
  UiFactory::Image(progress, engine::Color::FromBytes(190, 120, 230));
  engine::RectTransform& amount = UiFactory::Stretch(resourcePanel, "CurrentRes");
  auto& resources = resourcePanel.gameObject().AddComponent<GameResourceManager>();
  resources.ProgressRect = &progress;
  resources.CurrentRes = &UiFactory::Label(amount, "", 40, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);

  // The hand of cards and the drag onto the map.
  CardHandBuilder::Built hand = CardHandBuilder::Build(scene, hud);
  // The callback keeps a handle instead of the raw pointer, because the camera drag may still ask
  // after the unit drag is gone. The handle then tests false and the answer is that no unit is
  // being dragged.
  engine::Handle<UnitDragController> drag(hand.drag);
  cameraDrag.IsDraggingUnit = [drag] { return drag && drag->IsDraggingUnit(); };
  BattleHudBuilder::Built buttons = BattleHudBuilder::Build(scene, hud);
  // The first match's hint over the battle.
  GameplayTutorialBuilder::Build(scene);

  // Match set-up: the opponent, the map request and the pools, the search overlay that starts the
  // match and the match clock.
  auto& builder = scene.CreateObject("BattleSceneBuilder").AddComponent<BattleSceneBuilder>();
  builder.QuitButton = buttons.quitButton;
  builder.SurrenderButton = buttons.surrenderButton;
  engine::RectTransform& clockRect = UiFactory::Rect(hud, "Countdown", {0.5f, 1}, {0, -230}, {300, 80});
  auto& clock = clockRect.gameObject().AddComponent<CountdownTimer>();
  clock.TimerText = &UiFactory::Label(clockRect, "", 56, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  OpponentSearchBuilder::Build(scene, hud);

  // These are plain addresses of the components made above, so the block has to stay below the
  // last of them. A reference added to the struct must be filled before the scope is constructed
  // from it.
  GameLifetimeScope::References refs;
  refs._battleSceneBuilder = &builder;
  refs._mapManager = &mapManager;
  refs._fxPool = &fxPool;
  refs._hexHighlighter = &highlighter;
  refs._healthBarCanvas = &healthBars;
  refs._dominationPanel = &domination;
  refs._mapUnitsManager = &mapUnits;
  refs._targetFindingManager = &targetFinding;
  refs._gameResourceManager = &resources;
  refs._playerUnitsParent = &playerUnits;
  refs._aiUnitsParent = &aiUnits;
  refs._projectilePool = &projectilePool;
  refs._projectilesParent = &projectilesParent.transform();
  if (roster) {
    // Both templates use the roster's one base and its model; they differ in the name passed in,
    // which is also their key in the map. Without a roster neither key is set.
    for (const char* reference : {"PlayerBase", "AIBase"})
      refs._baseUnitTemplates[reference] = BaseUnitFactory::DefaultTemplate(roster->Base(), reference, roster->BaseModel());
  }
  // The computer opponent's holder (its live brain is set at match set-up) and the end-of-match screens.
  auto& aiManager = scene.CreateObject("AIManager").AddComponent<AIManager>();
  OpponentSearchBuilder::FillBrains(aiManager);
  GameEndCanvas& gameEnd = EndScreenBuilder::Build(scene);
#ifdef QUORVANE_DEV_TOOLS
  // Nothing else in this function refers to this object, so builds without the define need no
  // replacement for it.
  scene.CreateObject("MatchEndChecks").AddComponent<MatchEndChecks>();
#endif
  auto services = std::make_unique<GameLifetimeScope>(scene.world(), refs);
  // These instances are not part of the references struct and are registered one by one. The end
  // screen is the one that is also marked as an entry point.
  services->RegisterInstance(aiManager);
  services->RegisterInstance(cameraDrag);
  services->RegisterInstance(spawnBars);
  // The input and resign pointers are dereferenced without a test, so the HUD builder has to
  // return both of them set.
  services->RegisterInstance(*buttons.input);
  services->RegisterInstance(*buttons.resign);
  services->RegisterInstance(gameEnd).AsEntryPoint();
  // Ownership moves to the scene here and the local pointer becomes null, so any further
  // registration has to go above this line.
  scene.SetServices(std::move(services));
}

}  // namespace Quorvane
