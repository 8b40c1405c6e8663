/*
 * Plays the opponent's side as a chain of single attempts. Update draws an idle time and a card,
 * raises the busy flag and starts a coroutine; that waits for the resource, asks the territory
 * manager for a tile, lets Place put the card there, idles and lowers the flag. SetBrain fills the
 * deck, and Initialize brings the map and subscribes to the start and end messages, so both belong
 * before the match starts. The busy flag and the cancellation source are what Update, the
 * coroutine and the match end share.
 */
#include "Gameplay/AI/AIBrainBehaviour.h"

#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"

namespace Quorvane {

// A null brain is stored, but the idle range and the deck keep what they held. On a new component
// that means 1 to 3 seconds and an empty deck, with which Update never starts an attempt.
void AIBrainBehaviour::SetBrain(std::shared_ptr<const AIBrain> brain, const UnitRoster& roster) {
  Brain = std::move(brain);
  if (!Brain) return;
  _idleMin = Brain->MinIdleTime;
  _idleMax = Brain->MaxIdleTime;
  AIDeck.SetDeck(*Brain, roster);
}

// Any of these services may be absent, so the code below tests each handle and broker pointer
// before using it.
void AIBrainBehaviour::Construct(const engine::Resolver& resolver) {
  _gameResourceManager = resolver.TryResolve<GameResourceManager>();
  _aiUnitsParent = resolver.TryResolve<AIUnitsParent>();
  _fxPool = resolver.TryResolve<FxPool>();
  _unitCreateEventPublisher = resolver.TryResolve<engine::Broker<Events::UnitCreateEvent>>();
  _gameStartEventSubscriber = resolver.TryResolve<engine::Broker<GameStartEvent>>();
  _gameLostEventSubscriber = resolver.TryResolve<engine::Broker<GameLostEvent>>();
  _gameWonEventSubscriber = resolver.TryResolve<engine::Broker<GameWonEvent>>();
}

void AIBrainBehaviour::Initialize(HexGraph* hexGraph) {
  _hexGraph = hexGraph;
  _aiTerritoryManager.Init(hexGraph);
  // A new map (a second MapCreateEvent) must not leave the old subscriptions doubled.
  _subscription.Dispose();
  // The attempt the old source ran ends with it; nothing is left to clear the busy flag.
  _cancellationTokenSource.Cancel();
  // Later attempts take their token from this new source, so the cancel above touches only the old
  // one. The started flag is left alone: a map replaced in mid-match is played on from the next
  // Update.
  _cancellationTokenSource = engine::CancellationSource{};
  _isUnitSelected = false;
  if (_gameStartEventSubscriber)
    _subscription.Add(_gameStartEventSubscriber->Subscribe([this](const GameStartEvent&) { _isGameStarted = true; }));
  if (_gameLostEventSubscriber)
    _subscription.Add(_gameLostEventSubscriber->Subscribe([this](const GameLostEvent&) { StopGame(); }));
  if (_gameWonEventSubscriber)
    _subscription.Add(_gameWonEventSubscriber->Subscribe([this](const GameWonEvent&) { StopGame(); }));
}

// Clearing the flag keeps Update from starting another attempt; the cancel is for the one still
// waiting for resources, a retry or its idle time.
void AIBrainBehaviour::StopGame() {
  _isGameStarted = false;
  _cancellationTokenSource.Cancel();
}

// The handlers and the coroutine use this component, so neither may outlive it.
void AIBrainBehaviour::OnDestroy() {
  _subscription.Dispose();
  _cancellationTokenSource.Cancel();
}

void AIBrainBehaviour::Update() {
  if (!_isGameStarted || _isUnitSelected) return;
  engine::Random& random = world().random();
  // Drawn now but spent after the card is placed: a draw of 2.2 from the range 1 to 3 means 2.2
  // seconds between that placement and the next choice.
  _idleWaitTime = random.Range(_idleMin, _idleMax);
  AIDeck.ChooseUnit(random);
  if (!AIDeck.SelectedUnit) return;
  // Raised before the call, so that the coroutine's own lowering of the flag can only come after
  // it.
  _isUnitSelected = true;
  WaitUntilResourceMeet(_cancellationTokenSource.Token());
}

engine::Task<> AIBrainBehaviour::WaitUntilResourceMeet(engine::CancellationToken token) {
  // The same card until it is placed: the opponent saves up rather than switching to a cheaper one.
  while (true) {
    const float cost = AIDeck.SelectedUnit->Cost;
    // An absent resource manager counts as too little, so nothing is placed unpaid. With a cost of
    // 4, an amount of 3.9 keeps waiting and 4.0 goes on.
    co_await engine::WaitWhile(
        [this, cost] {
          GameResourceManager* resources = _gameResourceManager.Get();
          return !resources || resources->AIResourceAmount < cost;
        },
        token);
    // No tile or a refused placement leads to a short delay and another round, which checks the
    // cost again and draws a new tile for the same card.
    HexNodeBehaviour* tile = _aiTerritoryManager.GetHexNode(world().random());
    if (tile && Place(*tile)) break;
    co_await engine::Delay(kRetryDelay, token);
  }
  // The busy flag stays up during the idle time; this is what spaces the moves, since Update runs
  // on regardless.
  co_await engine::Delay(_idleWaitTime, token);
  _isUnitSelected = false;
}

// The tests that change nothing come first, then the unit is taken from its pool and placed, and
// the payment comes last. A false result therefore never costs the opponent anything.
bool AIBrainBehaviour::Place(HexNodeBehaviour& tile) {
  const AIDeck::Card& card = *AIDeck.SelectedUnit;
  AIUnitsParent* parent = _aiUnitsParent.Get();
  HexGraph* graph = _hexGraph.Get();
  if (!parent || !graph) return false;
  const engine::Vector3 at{tile.Coords.WorldX, kPlacementHeight, tile.Coords.WorldZ};
  // A tile outside the set is not the opponent's to build on; nothing is taken from a pool then.
  const bool mayBuild = graph->AvailableStructureHexNodes(false).Contains(tile);
  if (card.IsStructure) {
    StructureUnitPool* pool = UnitPools::FindStructureUnitPool(false, card.Id);
    if (!pool || !mayBuild) return false;
    StructureUnit* unit = pool->GetStructureUnit(parent->transform(), engine::Vector3::Zero(),
                                                 engine::Quaternion::Identity(), AIDeck.SelectedUnitLevel);
    if (!unit) return false;
    unit->SetTeam(false);
    unit->SetActivatedPosition(at);
    unit->gameObject().SetActive(true);
    if (FxPool* fx = _fxPool.Get()) fx->Spawn(kPlacedFx, at, engine::Quaternion::Identity());
    if (!unit->TryPlaceUnit()) {
      // Back to its pool with its bars; the attempt is retried shortly.
      pool->ReturnStructureUnit(*unit);
      return false;
    }
    // Paid only once the building stands: 5.5 with a cost of 4 leaves 1.5.
    if (GameResourceManager* resources = _gameResourceManager.Get()) resources->AIResourceAmount -= card.Cost;
    if (_unitCreateEventPublisher) _unitCreateEventPublisher->Publish(Events::UnitCreateEvent{UnitHandle(unit)});
    return true;
  }
  BattleUnitPool* pool = UnitPools::FindBattleUnitPool(false, card.Id);
  if (!pool || !mayBuild) return false;
  BattleUnit* unit = pool->GetBattleUnit(parent->transform(), engine::Vector3::Zero(), engine::Quaternion::Identity(),
                                         AIDeck.SelectedUnitLevel);
  if (!unit) return false;
  unit->SetTeam(false);
  unit->SetActivatedPosition(at);
  if (FxPool* fx = _fxPool.Get()) fx->Spawn(kPlacedFx, at, engine::Quaternion::Identity());
  // Unlike a building's placement, this gives no result to test, so the payment follows directly.
  unit->PlaceUnit(true);
  if (GameResourceManager* resources = _gameResourceManager.Get()) resources->AIResourceAmount -= card.Cost;
  return true;
}

}  // namespace Quorvane
