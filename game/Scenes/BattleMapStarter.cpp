/*
 * Loads the battle map when asked to and fits the camera to whatever map is created. Start
 * launches the load, whose result ends up in the loaded and failed flags. Framing is separate: it
 * runs on each MapCreateEvent, whoever requested the map. It measures the tiles in world space,
 * turns and places the camera, then measures the same box in view space to choose the zoom.
 */
#include "Scenes/BattleMapStarter.h"

#include <algorithm>
#include <cmath>

#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/render/camera.h"

namespace Quorvane {

namespace {

// The map reference is taken by value because the coroutine outlives the call that starts it. The
// two flags are references to the component's fields, so the task must not run on after the
// component is gone.
engine::Task<> LoadMap(MapManager& manager, std::string reference, bool& loaded, bool& failed) {
  bool ok = co_await manager.CreateMapAsync(reference);
  loaded = ok;
  failed = !ok;
  if (!ok) engine::Log::Error("[BattleMapStarter] The battle has no map: '{0}' could not be loaded", reference);
}

}  // namespace

void BattleMapStarter::Construct(const engine::Resolver& resolver) {
  _mapManager = resolver.TryResolve<MapManager>();
  if (auto* broker = resolver.TryResolve<engine::Broker<MapCreateEvent>>())
    _bag.Add(broker->Subscribe([this](const MapCreateEvent& e) { OnMapCreate(e); }));
}

void BattleMapStarter::Start() {
  if (!LoadsMap) return;
  MapManager* manager = _mapManager.Get();
  if (!manager) {
    _failed = true;
    engine::Log::Error("[BattleMapStarter] The battle scene has no map manager");
    return;
  }
  // Tied to this component: the load ends silently if the battle goes first.
  LoadMap(*manager, BattleProperties::Map, _loaded, _failed).TiedTo(*this).Forget();
}

void BattleMapStarter::OnMapCreate(const MapCreateEvent& e) {
  HexGraph* graph = e.Graph.Get();
  // When this component does not load the map, the event is the only sign that one exists. The
  // flag is set before the camera check, so it is right even without a camera.
  if (graph && !LoadsMap) _loaded = true;
  engine::Camera* camera = BattleCamera.Get();
  if (!graph || !camera) return;
  // Every tile's corners, seen from the camera's angle, fit in the view.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const auto& node : graph->AllNodes)
    if (HexNodeBehaviour* n = node.Get()) {
      engine::Vector3 p = n->transform().position();
      // A tile reaches one radius from its centre along x but only the apothem along z, so the two
      // axes use different margins.
      minX = std::min(minX, p.x - HexMetrics::HexRadius);
      maxX = std::max(maxX, p.x + HexMetrics::HexRadius);
      minZ = std::min(minZ, p.z - HexMetrics::Apothem);
      maxZ = std::max(maxZ, p.z + HexMetrics::Apothem);
    }
  // With no live tiles the limits keep their starting values, 1e9 against -1e9, and the camera
  // stays as it was.
  if (minX > maxX) return;
  engine::Transform& t = camera->transform();
  // The rotation comes first because forward depends on it, and the view matrix is read only after
  // both rotation and position are set.
  t.setRotation(engine::Quaternion::Euler(Pitch, 0, 0));
  engine::Vector3 centre{(minX + maxX) / 2, 0.5f, (minZ + maxZ) / 2};
  t.setPosition(centre - t.forward() * 80);
  engine::Matrix4x4 view = camera->worldToCameraMatrix();
  float halfX = 0, halfY = 0;
  // Checks the eight corners of a box one unit high. At a pitch of 55, a depth of 10 either side
  // of the centre gives a halfY of about 10 × 0.819 + 0.5 × 0.574 = 8.48.
  for (float x : {minX, maxX})
    for (float y : {0.0f, 1.0f})
      for (float z : {minZ, maxZ}) {
        engine::Vector3 c = view.MultiplyPoint3x4(engine::Vector3{x, y, z});
        engine::Vector3 o = view.MultiplyPoint3x4(centre);
        halfX = std::max(halfX, std::fabs(c.x - o.x));
        halfY = std::max(halfY, std::fabs(c.y - o.y));
      }
  // A little room above for the territory panel.
  camera->orthographicSize = std::max(halfY, halfX / camera->aspect()) * 1.12f;
}

}  // namespace Quorvane
