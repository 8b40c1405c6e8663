#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"

namespace engine {
class Camera;
}

namespace Quorvane {

class MapManager;
struct MapCreateEvent;

// Stands in for the match set-up until it exists: asks the map manager for BattleProperties.Map at
// the first frame and frames the loaded map in the battle camera.
class BattleMapStarter : public engine::Component, public engine::Injectable {
 public:
  engine::Handle<engine::Camera> BattleCamera;
  // The camera looks down at the map by this many degrees.
  float Pitch = 55;
  // Off when the match set-up asks for the map itself; the framing still follows MapCreateEvent.
  bool LoadsMap = true;

  // Whether the map asked for has loaded (false while loading and after a failure).
  bool MapLoaded() const { return _loaded; }
  bool Failed() const { return _failed; }

  void Construct(const engine::Resolver& resolver) override;
  void Start() override;

 private:
  void OnMapCreate(const MapCreateEvent& e);

  engine::Handle<MapManager> _mapManager;
  engine::DisposableBag _bag;
  bool _loaded = false;
  bool _failed = false;
};

}  // namespace Quorvane
