#pragma once
#include <memory>

#include "Gameplay/AI/AIDeck.h"
#include "Gameplay/AI/AITerritoryManager.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"

namespace engine {
template <class T>
class Broker;
}

namespace Quorvane {

class AIBrain;
class AIUnitsParent;
class FxPool;
class GameResourceManager;
class HexGraph;
class HexNodeBehaviour;
class UnitRoster;
struct GameLostEvent;
struct GameStartEvent;
struct GameWonEvent;
namespace Events {
struct UnitCreateEvent;
}

// The live computer opponent of a match: once the match starts it picks a card, saves up for it,
// places it on a tile where it may build and idles before the next card, one attempt at a time,
// until the match is won or lost.
class AIBrainBehaviour : public engine::Component, public engine::Injectable {
 public:
  static constexpr float kRetryDelay = 0.1f;
  static constexpr float kPlacementHeight = 1.6f;
  static constexpr const char* kPlacedFx = "FX_StructureCreated";

  // The designer-made brain it plays.
  std::shared_ptr<const AIBrain> Brain;
  float _idleMin = 1, _idleMax = 3;
  Quorvane::AIDeck AIDeck;
  AITerritoryManager _aiTerritoryManager;

  // Takes the brain's idle range and deck.
  void SetBrain(std::shared_ptr<const AIBrain> brain, const UnitRoster& roster);
  // Keeps the map and starts listening for the match's start and end.
  void Initialize(HexGraph* hexGraph);

  bool IsGameStarted() const { return _isGameStarted; }
  bool IsUnitSelected() const { return _isUnitSelected; }
  float IdleWaitTime() const { return _idleWaitTime; }

  void Construct(const engine::Resolver& resolver) override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Task<> WaitUntilResourceMeet(engine::CancellationToken token);
  // Puts the selected card on the tile; whether it was placed (and paid).
  bool Place(HexNodeBehaviour& tile);
  void StopGame();

  engine::Handle<GameResourceManager> _gameResourceManager;
  engine::Handle<AIUnitsParent> _aiUnitsParent;
  engine::Handle<FxPool> _fxPool;
  engine::Handle<HexGraph> _hexGraph;
  engine::Broker<Events::UnitCreateEvent>* _unitCreateEventPublisher = nullptr;
  engine::Broker<GameStartEvent>* _gameStartEventSubscriber = nullptr;
  engine::Broker<GameLostEvent>* _gameLostEventSubscriber = nullptr;
  engine::Broker<GameWonEvent>* _gameWonEventSubscriber = nullptr;
  engine::DisposableBag _subscription;
  engine::CancellationSource _cancellationTokenSource;
  bool _isUnitSelected = false;
  bool _isGameStarted = false;
  float _idleWaitTime = 0;
};

}  // namespace Quorvane
