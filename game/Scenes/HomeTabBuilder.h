#pragma once
#include "ArenaSystem/ArenaProps.h"

namespace engine {
class RectTransform;
}

namespace Quorvane {

class ArenaManager;
class BackgroundCover;
class HorizontalSnapScroll;
namespace UI {
class HomeMenu;
}

// The home tab: total trophies, the arena carousel (one card per arena), the target line, the entry
// fee and the Play button. The manager is made before the carousel, so it has subscribed to the
// carousel's events before the carousel raises its first centred index.
class HomeTabBuilder {
 public:
  struct Result {
    UI::HomeMenu* homeMenu = nullptr;
    ArenaManager* arenaManager = nullptr;
    HorizontalSnapScroll* carousel = nullptr;
  };

  static Result Build(engine::RectTransform& parent, const ArenaList& arenas, BackgroundCover* background);
};

}  // namespace Quorvane
