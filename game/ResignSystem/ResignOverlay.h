#pragma once
#include "Core/OverlayBehaviour.h"
#include "engine/di/entry_points.h"

namespace engine {
template <class E>
class Broker;
}

namespace Quorvane {

class MatchState;
struct GameLostEvent;

// Surrender confirmation: yes ends the match as an ordinary loss, with the defeat screen settling it;
// once the match is decided it only closes.
class ResignOverlay : public OverlayBehaviour, public engine::Injectable {
 public:
  void Construct(const engine::Resolver& resolver) override;

  void OnClick_Yes();
  void OnClick_No() { Hide(); }

 private:
  // The battle scope's broker; it lives as long as the scene this overlay is in.
  engine::Broker<GameLostEvent>* _gameLostPublisher = nullptr;
  MatchState* _matchState = nullptr;
};

}  // namespace Quorvane
