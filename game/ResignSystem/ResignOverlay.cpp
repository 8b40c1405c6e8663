#include "ResignSystem/ResignOverlay.h"

#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "engine/core/log.h"
#include "engine/di/scope.h"

namespace Quorvane {

void ResignOverlay::Construct(const engine::Resolver& resolver) {
  _gameLostPublisher = resolver.TryResolve<engine::Broker<GameLostEvent>>();
  _matchState = resolver.TryResolve<MatchState>();
}

void ResignOverlay::OnClick_Yes() {
  // Too late to surrender once the match has its result: the overlay only closes.
  if (_matchState && _matchState->IsOver()) {
    Hide();
    return;
  }
  if (_gameLostPublisher)
    _gameLostPublisher->Publish(GameLostEvent{});
  else
    engine::Log::Error("[ResignOverlay] No GameLostEvent publisher was injected; the match goes on");
  Hide();
}

}  // namespace Quorvane
