#pragma once
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/math/color.h"
#include "engine/messaging/subscription.h"

namespace engine {
class Text;
template <class T>
class Broker;
}  // namespace engine

namespace Quorvane {

class MatchState;

struct GameLostEvent;
struct GameStartEvent;
struct GameWonEvent;

// The match clock: counts down from the match start, pulses towards the alert colour in the last ten
// seconds and, at zero, decides by tile count (a tie goes to the player). Any match-end message stops it.
class CountdownTimer : public engine::Component, public engine::Injectable {
 public:
  static constexpr float kAlertSeconds = 10;
  static constexpr float kFadeSeconds = 1;

  float StartTimeInSeconds = 120;
  float TutorialSeconds = 30;
  engine::Handle<engine::Text> TimerText;
  engine::Color NormalColor = engine::Color(1, 1, 1, 1);
  engine::Color AlertColor = engine::Color(1, 0, 0, 1);

  void Construct(const engine::Resolver& resolver) override;
  void OnDestroy() override;

  void StartCountdown(float seconds);
  void StopTimer();
  void UpdateTimerUI(float time);

  float TimeRemaining() const { return _timeRemaining; }
  bool IsRunning() const { return _cts.has_value(); }
  bool IsStoppedAlready() const { return _isStoppedAlready; }

 private:
  void OnGameStart(const GameStartEvent&);
  void OnGameWon(const GameWonEvent&);
  void OnGameLost(const GameLostEvent&);
  engine::Task<> RunCountdownAsync(engine::CancellationToken token);
  engine::Task<> SmoothColorFadeLoop(engine::CancellationToken token);
  void SetColor(engine::Color c);
  void Decide();

  float _timeRemaining = 0;
  std::optional<engine::CancellationSource> _cts;
  engine::Broker<GameLostEvent>* _gameLostEventPublisher = nullptr;
  engine::Broker<GameWonEvent>* _gameWonEventPublisher = nullptr;
  engine::DisposableBag _timerDisposable;
  MatchState* _matchState = nullptr;
  bool _isStoppedAlready = false;
};

}  // namespace Quorvane
