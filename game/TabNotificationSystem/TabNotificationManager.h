#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Object;
}

namespace Quorvane {

// The badges of the deck and headquarters tabs. Their state lives in the save, so a badge survives a
// restart until its tab is opened; the badge objects only mirror it.
class TabNotificationManager : public engine::Component {
 public:
  engine::Handle<engine::Object> _deckPanelNotif;
  engine::Handle<engine::Object> _basePanelNotif;

  void Start() override;

  void EnableNotifForDeck();
  void EnableNotifForBase();
  void HideDeckPanelNotifIfOn();
  void HideBasePanelNotifIfOn();
};

}  // namespace Quorvane
