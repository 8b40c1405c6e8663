/*
 * Runs the match clock and decides the result when it reaches zero. The game-start message
 * launches a per-frame countdown task, which starts a second task for the colour fade near the
 * end; both read _timeRemaining and take the same token. At zero the hex counts of the two sides
 * choose which event to publish. Won and lost messages, including those published here, come back
 * through the subscriptions and set _isStoppedAlready, which keeps a second result from being
 * decided.
 */
#include "Gameplay/UI/Countdown/CountdownTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Core/LocalDB.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "engine/async/waits.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/ui/text.h"

namespace Quorvane {

void CountdownTimer::Construct(const engine::Resolver& resolver) {
  LocalDB* db = LocalDB::Instance;
  GameData* data = db ? db->GameData() : nullptr;
  // Missing save data counts as an unfinished tutorial here. The length must be settled before the
  // start message, because OnGameStart passes it on.
  if (!data || !data->IsGameplayTutorialCompleted) StartTimeInSeconds = TutorialSeconds;
  _matchState = resolver.TryResolve<MatchState>();
  _gameLostEventPublisher = resolver.TryResolve<engine::Broker<GameLostEvent>>();
  _gameWonEventPublisher = resolver.TryResolve<engine::Broker<GameWonEvent>>();
  if (_gameWonEventPublisher)
    _timerDisposable.Add(_gameWonEventPublisher->Subscribe([this](const GameWonEvent& e) { OnGameWon(e); }));
  if (_gameLostEventPublisher)
    _timerDisposable.Add(_gameLostEventPublisher->Subscribe([this](const GameLostEvent& e) { OnGameLost(e); }));
  if (auto* start = resolver.TryResolve<engine::Broker<GameStartEvent>>())
    _timerDisposable.Add(start->Subscribe([this](const GameStartEvent& e) { OnGameStart(e); }));
}

void CountdownTimer::OnDestroy() {
  StopTimer();
  _timerDisposable.Dispose();
}

void CountdownTimer::OnGameStart(const GameStartEvent&) {
  // A decided match stays decided: no second countdown, no second result.
  if (_matchState && _matchState->IsOver()) return;
  _isStoppedAlready = false;
  StartCountdown(StartTimeInSeconds);
}

void CountdownTimer::OnGameWon(const GameWonEvent&) {
  // The flag is set besides stopping the timer because RunCountdownAsync tests it just before
  // deciding.
  _isStoppedAlready = true;
  StopTimer();
}

void CountdownTimer::OnGameLost(const GameLostEvent&) {
  _isStoppedAlready = true;
  StopTimer();
}

void CountdownTimer::StartCountdown(float seconds) {
  _timeRemaining = seconds;
  // Cancels the previous run before its source is replaced; otherwise two countdowns would take
  // time off the same _timeRemaining.
  if (_cts) _cts->Cancel();
  _cts.emplace();
  SetColor(NormalColor);
  RunCountdownAsync(_cts->Token()).TiedTo(*this).Forget();
}

void CountdownTimer::StopTimer() {
  if (_cts) _cts->Dispose();
  _cts.reset();
}

void CountdownTimer::UpdateTimerUI(float time) {
  // Both parts round down: 65.4 seconds shows as 01:05, and 0.9 already shows as 00:00.
  int minutes = static_cast<int>(std::floor(time / 60));
  int seconds = static_cast<int>(std::floor(std::fmod(time, 60.0f)));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
  if (engine::Text* text = TimerText.Get()) text->setText(buffer);
}

void CountdownTimer::SetColor(engine::Color c) {
  if (engine::Text* text = TimerText.Get()) text->setColor(c);
}

engine::Task<> CountdownTimer::RunCountdownAsync(engine::CancellationToken token) {
  bool fadeStarted = false;
  while (_timeRemaining > 0) {
    // Clamped so that a long frame cannot go below zero: 0.01 left minus a frame of 0.03 gives 0.
    // The time is scaled by the world's clock as delivered in deltaTime.
    _timeRemaining = std::max(0.0f, _timeRemaining - world().time().deltaTime());
    UpdateTimerUI(_timeRemaining);
    // The condition stays true for the rest of the countdown, so fadeStarted limits it to one fade
    // task per run.
    if (_timeRemaining <= kAlertSeconds && !fadeStarted) {
      fadeStarted = true;
      SmoothColorFadeLoop(token).TiedTo(*this).Forget();
    }
    co_await engine::Yield(token);
    // A cancelled run leaves here, before the final text and before Decide.
    if (token.IsCancellationRequested()) co_return;
  }
  if (engine::Text* text = TimerText.Get()) text->setText("00:00");
  SetColor(NormalColor);
  if (!_isStoppedAlready) Decide();
}

// The player loses only with fewer hexes than the enemy: 11 against 12 is a loss, 12 against 12 a
// win. Without a graph the result is also a win.
void CountdownTimer::Decide() {
  // The map scene's graph; it lives from before the start until the battle is left.
  HexGraph* graph = world().FindObjectOfType<HexGraph>(true);
  if (graph && graph->PlayerHexCount < graph->EnemyHexCount) {
    if (_gameLostEventPublisher) _gameLostEventPublisher->Publish(GameLostEvent{});
  } else if (_gameWonEventPublisher) {
    _gameWonEventPublisher->Publish(GameWonEvent{});
  }
}

// Fades back and forth between the two colours, turning round after each kFadeSeconds. The
// remaining time is checked only between fades, the token on each frame.
engine::Task<> CountdownTimer::SmoothColorFadeLoop(engine::CancellationToken token) {
  bool towardsAlert = true;
  while (_timeRemaining > 0) {
    engine::Color from = towardsAlert ? NormalColor : AlertColor;
    engine::Color to = towardsAlert ? AlertColor : NormalColor;
    float elapsed = 0;
    while (elapsed < kFadeSeconds) {
      if (token.IsCancellationRequested()) co_return;
      elapsed += world().time().deltaTime();
      // The clamp stops the last frame from overshooting the target colour. Halfway through, t is
      // 0.5, and a channel going from 1 to 0 is at 0.5.
      float t = std::clamp(elapsed / kFadeSeconds, 0.0f, 1.0f);
      SetColor(engine::Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                             from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t));
      co_await engine::Yield(token);
    }
    towardsAlert = !towardsAlert;
  }
}

}  // namespace Quorvane
