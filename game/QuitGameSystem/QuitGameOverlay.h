#pragma once
#include "Core/OverlayBehaviour.h"

namespace Quorvane {

// Leave confirmation from the battle's settings: yes takes the loss's trophies at once and goes back
// to the menu with no end screen.
class QuitGameOverlay : public OverlayBehaviour {
 public:
  void OnClick_Yes();
  void OnClick_No() { Hide(); }

  // The same trophy change as a lost match, on the current arena; saved at once.
  static void TakeLeavePenalty();
};

}  // namespace Quorvane
