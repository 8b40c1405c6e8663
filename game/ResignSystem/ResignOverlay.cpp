#include "ResignSystem/ResignOverlay.h"

#include "Gameplay/Events/GameLostEvent.h"
#include "engine/core/log.h"
#include "engine/di/scope.h"

namespace Quorvane {

void ResignOverlay::Construct(const engine::Resolver& resolver) {
  _gameLostPublisher = resolver.TryResolve<engine::Broker<GameLostEvent>>();
}

void ResignOverlay::OnClick_Yes() {
  if (_gameLostPublisher)
    _gameLostPublisher->Publish(GameLostEvent{});
  else
    engine::Log::Error("[ResignOverlay] No GameLostEvent publisher was injected; the match goes on");
  Hide();
}

}  // namespace Quorvane
