#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Text;
}

namespace Quorvane {

// One side's badge, on the search overlay and again on the battle's HUD.
class OpponentPanel : public engine::Component {
 public:
  engine::Handle<engine::Text> _nickText, _levelText;
  engine::Handle<engine::Text> _inGame_nickText, _inGame_levelText;

  // A level of 0 leaves the level labels as they are.
  void Init(const std::string& nickname, int level);
};

}  // namespace Quorvane
