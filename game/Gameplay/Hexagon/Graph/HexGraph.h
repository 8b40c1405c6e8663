#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Gameplay/Hexagon/Graph/HexNodeSet.h"
#include "Gameplay/Hexagon/Graph/WallPool.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/broker.h"
#include "engine/render/material.h"

namespace engine {
class Pathfinding;
}

namespace Quorvane {

class BaseUnitFactory;
class DominationPanel;
class FxPool;
class HealthBarCanvas;
class HexHighlighter;
class HexNodeBehaviour;
struct MapBakeCompleteEvent;
namespace Events {
struct UnitCreateEvent;
}

// The battlefield of one map scene: every tile by list and by id, each side's buildings and the
// tiles where it may build next, the territory counts, the headquarters anchors, the cached
// navigation graphs and the wall pool. One frame after it is created it loads the navigation,
// announces the map, and counts the territory.
class HexGraph : public engine::Component, public engine::Injectable {
 public:
  static constexpr float GlobalCharacterYPosition = 1.05f;
  static constexpr float GlobalBaseStructureYPosition = 1.6f;
  static constexpr float HighlightYPosition = 1.3f;

  // Camera movement bounds on the ground plane.
  float MinX = -10, MaxX = 10, MinZ = -10, MaxZ = 10;
  float PlayerPercentage = 0;
  int PlayerHexCount = 0;
  int EnemyHexCount = 0;
  std::vector<engine::Handle<HexNodeBehaviour>> PlayerStructureHexNodes;
  std::vector<engine::Handle<HexNodeBehaviour>> EnemyStructureHexNodes;
  // Team materials that walking units put on when they join a side.
  engine::MaterialRef MatPlayerUnit, MatAIUnit;
  // Designer-set: every tile of the map, in map order.
  std::vector<engine::Handle<HexNodeBehaviour>> AllNodes;
  std::unordered_map<int, engine::Handle<HexNodeBehaviour>> AllNodesDict;
  engine::Template EdgeWallRef;

  // Designer-set scene wiring.
  engine::Handle<engine::Object> _playerBase, _enemyBase, _wallsParent;
  std::string _playerBaseUnitReference, _enemyBaseUnitReference;
  std::vector<uint8_t> _cacheData;
  // Where the bytes came from, for the error when they do not load.
  std::string _cacheFile;

  // Empty while the map's navigation and both headquarters are in place; otherwise what is missing,
  // naming the file. A match on such a map must not start.
  const std::string& LoadError() const { return _loadError; }

  // The tiles where a side may put a new building: a list and a set kept in step.
  HexNodeSet& AvailableStructureHexNodes(bool isPlayer) { return isPlayer ? _availablePlayer : _availableEnemy; }
  const HexNodeSet& AvailableStructureHexNodes(bool isPlayer) const {
    return isPlayer ? _availablePlayer : _availableEnemy;
  }
  const std::vector<engine::Handle<HexNodeBehaviour>>& AvailablePlayerStructureHexNodesList() const {
    return _availablePlayer.List();
  }
  const std::vector<engine::Handle<HexNodeBehaviour>>& AvailableEnemyStructureHexNodesList() const {
    return _availableEnemy.List();
  }
  std::vector<engine::Handle<HexNodeBehaviour>>& StructureHexNodes(bool isPlayer) {
    return isPlayer ? PlayerStructureHexNodes : EnemyStructureHexNodes;
  }

  HexNodeBehaviour* NodeById(int id) const;
  WallPool* GetWallPool() const { return _wallPool.get(); }
  engine::Transform* WallsParent() const { return _wallsParent ? &_wallsParent->transform() : nullptr; }
  engine::Object* PlayerBase() const { return _playerBase.Get(); }
  engine::Object* EnemyBase() const { return _enemyBase.Get(); }
  engine::Pathfinding& PathFinder() const;
  Quorvane::HealthBarCanvas* HealthBarCanvas() const;
  Quorvane::DominationPanel* DominationPanel() const;
  Quorvane::FxPool* FxPool() const;

  // Shows a marker on every tile where the player may build and no opponent's unit stands.
  void Highlight();
  void UnHighlight();
  // Repaints the loser's tiles in the colour of side isPlayer over about a second; a newer call
  // stops an older painting at its next batch.
  void Paint(bool isPlayer);
  // The share of tiles the player holds, 0 for a map without tiles; also shown on the panel.
  void RefreshDomination();

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void OnDestroy() override;

  // Steps of the opening routine, for its log and tests.
  bool HasOpened() const { return _opened; }

 private:
  std::string _loadError;
  engine::Task<> OpeningRoutine();
  engine::Task<> StartPainting(bool isPlayer, float totalDurationSeconds, float tickSeconds,
                               engine::CancellationToken token);
  void CreateHeadquarters();
  void CountTiles();

  engine::Handle<Quorvane::HealthBarCanvas> _healthBarCanvas;
  engine::Handle<Quorvane::FxPool> _fxPool;
  engine::Handle<HexHighlighter> _hexHighlighter;
  engine::Handle<Quorvane::DominationPanel> _dominationPanel;
  engine::Broker<Events::UnitCreateEvent>* _unitCreatePublisher = nullptr;
  engine::Broker<MapBakeCompleteEvent>* _mapBakeCompletePublisher = nullptr;
  engine::Pathfinding* _pathFinder = nullptr;
  BaseUnitFactory* _baseUnitFactory = nullptr;
  HexNodeSet _availablePlayer, _availableEnemy;
  std::vector<engine::Handle<engine::Object>> _highlights;
  std::unique_ptr<WallPool> _wallPool;
  engine::CancellationSource _cts;
  bool _opened = false;
};

}  // namespace Quorvane
