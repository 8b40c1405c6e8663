/*
 * Keeps the first outcome of a match, whether a message or a caller brings it.
 */
#include "Gameplay/Common/MatchState.h"

#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"

namespace Quorvane {

MatchState::MatchState(const engine::Resolver& resolver) {
  if (auto* won = resolver.TryResolve<engine::Broker<GameWonEvent>>())
    _subscriptions.Add(won->Subscribe([this](const GameWonEvent&) { Decide(Outcome::Won); }));
  if (auto* lost = resolver.TryResolve<engine::Broker<GameLostEvent>>())
    _subscriptions.Add(lost->Subscribe([this](const GameLostEvent&) { Decide(Outcome::Lost); }));
}

void MatchState::Decide(Outcome outcome) {
  if (_outcome == Outcome::None) _outcome = outcome;
}

bool MatchState::ClaimEndScreen(Outcome outcome) {
  // A claim may come before any message, so it decides an open match itself. After Won, a claim
  // for Lost fails without using up the winner's claim.
  Decide(outcome);
  if (_outcome != outcome || _endScreenClaimed) return false;
  _endScreenClaimed = true;
  return true;
}

}  // namespace Quorvane
