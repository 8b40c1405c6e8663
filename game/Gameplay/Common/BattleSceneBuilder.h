#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "Gameplay/Units/UnitRoster.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"

namespace engine {
class Object;
}

namespace Quorvane {

class AIBrain;
class AIManager;
class BattleUnitPool;
class BattleUnitPoolFactory;
class MapManager;
class PlayerDeckManager;
class ProjectilePool;
class StructureUnitPool;
class StructureUnitPoolFactory;
struct MapBakeCompleteEvent;

// Prepares the match: picks the opponent's brain, shows the leave buttons once the tutorial is
// done, asks for the map and, once its graphs are ready, makes one pool per card of both decks
// (a generating building also gets one for the unit it makes) and then the projectile pools.
class BattleSceneBuilder : public engine::Component, public engine::Injectable {
 public:
  engine::Handle<engine::Object> QuitButton;
  engine::Handle<engine::Object> SurrenderButton;
  // The opponent of this match; null when none could be had.
  std::shared_ptr<const AIBrain> Brain;
  // Unit data for both decks; loaded from the shipped data when left empty.
  std::optional<UnitRoster> Roster;

  void Construct(const engine::Resolver& resolver) override;
  void OnDestroy() override;

  // Starts loading BattleProperties::Map without waiting for it.
  void CreateMapAsync();
  void OnMapBakeComplete(const MapBakeCompleteEvent&);
  // The map asked for could not be loaded.
  bool MapFailed() const { return _mapFailed; }
  // Empty when the match can be played; otherwise what failed to load (units, headquarters, map or
  // navigation), naming the file. A match with something missing would be scored on nothing.
  std::string StartProblem() const;

  const std::vector<BattleUnitPool*>& BattleUnitPools() const { return _battleUnitPools; }
  const std::vector<StructureUnitPool*>& StructureUnitPools() const { return _structureUnitPools; }

 private:
  void CreateBrain(const engine::Resolver& resolver);
  void AddBattlePool(bool isPlayer, const std::string& id);
  void AddStructurePool(bool isPlayer, const std::string& id, int level);

  engine::Handle<MapManager> _mapManager;
  engine::Handle<AIManager> _aiManager;
  engine::Handle<PlayerDeckManager> _playerDeckManager;
  engine::Handle<ProjectilePool> _projectilePool;
  BattleUnitPoolFactory* _battleUnitPoolFactory = nullptr;
  StructureUnitPoolFactory* _structureUnitPoolFactory = nullptr;
  std::vector<BattleUnitPool*> _battleUnitPools;
  std::vector<StructureUnitPool*> _structureUnitPools;
  engine::DisposableBag _subscription;
  bool _mapFailed = false;
};

}  // namespace Quorvane
