#pragma once
#include "Core/OverlayBehaviour.h"
#include "engine/di/entry_points.h"

namespace Quorvane {

class MatchState;

// Leave confirmation from the battle's settings: yes takes the loss's trophies at once and goes back
// to the menu with no end screen. Once the match is decided it only closes: the end screen settles.
class QuitGameOverlay : public OverlayBehaviour, public engine::Injectable {
 public:
  void Construct(const engine::Resolver& resolver) override;

  void OnClick_Yes();
  void OnClick_No() { Hide(); }

  // The same trophy change as a lost match, on the current arena; saved at once.
  static void TakeLeavePenalty();

 private:
  MatchState* _matchState = nullptr;
};

}  // namespace Quorvane
