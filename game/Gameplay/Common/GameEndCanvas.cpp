/*
 * Shows the result of a match and leads out of it. Initialize finds the panels, subscribes to both
 * end messages and hides the screen; the first message to claim the end screen shows it with its
 * panel. The buttons' handlers all end in LeaveAsync, which takes the battle down before loading
 * the next scene.
 */
#include "Gameplay/Common/GameEndCanvas.h"

#include "Core/Utils/Constants.h"
#include "Gameplay/Common/GameScenePassData.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/Units/UnitPools.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "LevelPanelSystem/LevelWinPanel.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"

namespace Quorvane {

void GameEndCanvas::Construct(const engine::Resolver& resolver) {
  _mapManager = resolver.TryResolve<MapManager>();
  _matchState = resolver.TryResolve<MatchState>();
  _gameLostSubscriber = resolver.TryResolve<engine::Broker<GameLostEvent>>();
  _gameWonSubscriber = resolver.TryResolve<engine::Broker<GameWonEvent>>();
}

void GameEndCanvas::Initialize() {
  _levelWinPanel = world().FindObjectOfType<LevelWinPanel>(true);
  _levelLosePanel = world().FindObjectOfType<LevelLosePanel>(true);
  // Dropping the old subscriptions first keeps a second Initialize from handling each message
  // twice.
  _subscription.Dispose();
  if (_gameLostSubscriber)
    _subscription.Add(_gameLostSubscriber->Subscribe([this](const GameLostEvent& e) { OnGameLost(e); }));
  if (_gameWonSubscriber)
    _subscription.Add(_gameWonSubscriber->Subscribe([this](const GameWonEvent& e) { OnGameWon(e); }));
  // The subscriptions stay in place while the screen is hidden; a handler switches it on again.
  gameObject().SetActive(false);
}

void GameEndCanvas::Dispose() { _subscription.Dispose(); }

void GameEndCanvas::OnGameWon(const GameWonEvent&) {
  // The claim comes before anything is shown, so a refused one leaves the screen as it is. Without
  // a match state there is nothing to claim and the panel opens.
  if (_matchState && !_matchState->ClaimEndScreen(MatchState::Outcome::Won)) return;
  gameObject().SetActive(true);
  if (LevelWinPanel* panel = _levelWinPanel.Get()) panel->Open(true);
}

void GameEndCanvas::OnGameLost(const GameLostEvent&) {
  if (_matchState && !_matchState->ClaimEndScreen(MatchState::Outcome::Lost)) return;
  gameObject().SetActive(true);
  if (LevelLosePanel* panel = _levelLosePanel.Get()) panel->Open(true);
}

void GameEndCanvas::HomeGameWon() {
  // Stored before leaving starts, so the result is set by the time the menu scene loads.
  GameScenePassData::IsGameWon = true;
  LoadMenuSceneAsync();
}

void GameEndCanvas::HomeGameLost() {
  GameScenePassData::IsGameWon = false;
  LoadMenuSceneAsync();
}

void GameEndCanvas::Retry() { RetryAsync(); }

void GameEndCanvas::NextLevel() { NextLevelAsync(); }

engine::Task<> GameEndCanvas::LoadMenuSceneAsync() { return LeaveAsync(Constants::MenuScene); }

engine::Task<> GameEndCanvas::RetryAsync() { return LeaveAsync(Constants::GameScene); }

engine::Task<> GameEndCanvas::NextLevelAsync() { return LeaveAsync(Constants::GameScene); }

// The scene name is taken by value, as it must survive the wait for the map. The order matters:
// the map is gone before the pools are flushed, and the scene changes last.
engine::Task<> GameEndCanvas::LeaveAsync(std::string scene) {
  if (MapManager* map = _mapManager.Get()) co_await map->DestroyCurrentMapAsync();
  UnitPools::Flush();
  world().LoadScene(scene);
}

}  // namespace Quorvane
