#pragma once
#include <map>
#include <string>
#include "engine/di/scope.h"

namespace Quorvane {

class AIUnitsParent;
class BattleSceneBuilder;
class DominationPanel;
class FxPool;
class GameResourceManager;
class MapUnitsManager;
class PlayerUnitsParent;
class ProjectilePool;
class TargetFindingManager;
class HealthBarCanvas;
class HexHighlighter;
class MapManager;

// The battle scene's composition root: the frame rate, one broker per battle message (also the
// process's global brokers), the process-wide services and the scene's components, so that every
// component of the battle and of the map loaded under it receives what it needs. When the unit pools
// arrive, their static registry is to be flushed here too as the scope is disposed.
class GameLifetimeScope : public engine::Scope {
 public:
  // The scene objects the scope registers; null for those the scene does not carry.
  struct References {
    MapManager* _mapManager = nullptr;
    BattleSceneBuilder* _battleSceneBuilder = nullptr;
    FxPool* _fxPool = nullptr;
    HexHighlighter* _hexHighlighter = nullptr;
    HealthBarCanvas* _healthBarCanvas = nullptr;
    DominationPanel* _dominationPanel = nullptr;
    MapUnitsManager* _mapUnitsManager = nullptr;
    TargetFindingManager* _targetFindingManager = nullptr;
    GameResourceManager* _gameResourceManager = nullptr;
    PlayerUnitsParent* _playerUnitsParent = nullptr;
    AIUnitsParent* _aiUnitsParent = nullptr;
    ProjectilePool* _projectilePool = nullptr;
    engine::Transform* _projectilesParent = nullptr;
    // The pool templates; empty for the default pools.
    engine::Template _battleUnitPool;
    engine::Template _structureUnitPool;
    // The headquarters templates by the references the maps name ("PlayerBase", "AIBase").
    std::map<std::string, engine::Template> _baseUnitTemplates;
  };

  GameLifetimeScope(engine::World& world, References references);

  // Also stops listing the battle's unit pools, which go with the scene.
  void Dispose() override;

 private:
  void Configure();
  template <class T>
  void RegisterProcessService(const char* name);

  References _references;
};

}  // namespace Quorvane
