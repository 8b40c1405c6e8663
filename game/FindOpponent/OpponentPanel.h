#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Quorvane {

// One side's badge, on the search overlay and again on the battle's HUD.
class OpponentPanel : public engine::Component {
 public:
  engine::Handle<engine::Text> _nickText, _levelText;
  engine::Handle<engine::Text> _inGame_nickText, _inGame_levelText;
  engine::Handle<engine::Image> _profileIcon, _inGame_profileIcon;

  // A level of 0 leaves the level labels as they are.
  void Init(const engine::Sprite& sprite, const std::string& nickname, int level);
};

}  // namespace Quorvane
