#pragma once
#include <string>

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

class LevelLosePanel;
class LevelWinPanel;
class MapManager;
class MatchState;
struct GameLostEvent;
struct GameWonEvent;

// The end-of-match screen: hidden until the match is decided, then shows itself with the win or
// the loss panel, once: a later match-end message opens nothing. Its handlers leave the battle
// with the map unloaded and the pools emptied.
class GameEndCanvas : public engine::Component,
                      public engine::Injectable,
                      public engine::IInitializable,
                      public engine::IDisposable {
 public:
  LevelWinPanel* WinPanel() const { return _levelWinPanel.Get(); }
  LevelLosePanel* LosePanel() const { return _levelLosePanel.Get(); }

  void HomeGameWon();
  void HomeGameLost();
  void Retry();
  void NextLevel();
  engine::Task<> RetryAsync();
  engine::Task<> NextLevelAsync();

  void Construct(const engine::Resolver& resolver) override;
  void Initialize() override;
  void Dispose() override;

 private:
  void OnGameWon(const GameWonEvent& e);
  void OnGameLost(const GameLostEvent& e);
  engine::Task<> LoadMenuSceneAsync();
  engine::Task<> LeaveAsync(std::string scene);

  engine::Handle<MapManager> _mapManager;
  MatchState* _matchState = nullptr;
  engine::Broker<GameLostEvent>* _gameLostSubscriber = nullptr;
  engine::Broker<GameWonEvent>* _gameWonSubscriber = nullptr;
  engine::Handle<LevelWinPanel> _levelWinPanel;
  engine::Handle<LevelLosePanel> _levelLosePanel;
  engine::DisposableBag _subscription;
};

}  // namespace Quorvane
