#pragma once
#include <vector>

#include "Gameplay/Interfaces/IMapUnit.h"
#include "Gameplay/Units/TargetFinding/NearestTargetIndex.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"
#include "engine/physics/layers.h"

namespace engine {
template <class T>
class Broker;
}

namespace Quorvane {

class MapUnitsManager;
struct GameWonEvent;
struct GameLostEvent;

// Hands targets to the units of both sides once per frame: a walking unit that has not had a
// target since placement first looks straight ahead with a ray; otherwise the nearest enemy unit
// is taken. Each handled attacker then rests for its cool-off. Ranges are the units' own business.
class TargetFindingManager : public engine::Component,
                             public engine::Injectable,
                             public engine::IStartable,
                             public engine::ITickable,
                             public engine::IDisposable {
 public:
  static constexpr float kRayHeight = 1.05f;
  static constexpr float kRayLength = 999;

  // Fills every unit's WhoIsTargetingMe each frame.
  bool ShowAllTargetsDebugging = false;
  // Layers each side's ray passes through: its own units.
  engine::LayerMask _playerUnitLayer;
  engine::LayerMask _aiUnitLayer;
  // Logs every attacker's name at error level when its turn comes.
  bool ShowAttackerName = false;

  void Construct(const engine::Resolver& resolver) override;
  // Both the scope and the world call it; it subscribes once.
  void Start() override;
  void Tick() override;
  void Dispose() override;
  void OnDestroy() override { Dispose(); }

  bool IsGameEnd() const { return _isGameEnd; }

  void ProcessTargetFinding(const std::vector<UnitHandle>& attackers, const std::vector<UnitHandle>& targets,
                            engine::Vector3 rayDirection, engine::LayerMask mask);

 private:
  void OnGameWon() { _isGameEnd = true; }
  void OnGameLost() { _isGameEnd = true; }
  // Whether the attacker is done for this pass after its ray.
  bool TryRaycast(IMapUnit& attacker, engine::Vector3 rayDirection, engine::LayerMask mask);
  void FindNearest(IMapUnit& attacker, const std::vector<UnitHandle>& targets);
  NearestTargetIndex& IndexFor(const std::vector<UnitHandle>& targets, bool onlyStructures);
  void FillWhoIsTargetingMe();

  MapUnitsManager* _mapUnitsManager = nullptr;
  engine::Broker<GameWonEvent>* _gameWonEventSubscriber = nullptr;
  engine::Broker<GameLostEvent>* _gameLostEventSubscriber = nullptr;
  engine::DisposableBag _subscription;
  bool _started = false;
  bool _isGameEnd = false;
  NearestTargetIndex _nearest;
  NearestTargetIndex _nearestStructure;
  std::vector<uint32_t> _nearerInTurn;
};

}  // namespace Quorvane
