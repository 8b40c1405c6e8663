/*
 * Writes one nickname, icon and level to both copies of a badge, the overlay's and the in-game
 * one, skipping parts that aren't assigned.
 */
#include "FindOpponent/OpponentPanel.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Quorvane {

void OpponentPanel::Init(const engine::Sprite& sprite, const std::string& nickname, int level) {
  for (auto* label : {_nickText.Get(), _inGame_nickText.Get()})
    if (label) label->setText(nickname);
  for (auto* icon : {_profileIcon.Get(), _inGame_profileIcon.Get()})
    if (icon) icon->setSprite(sprite);
  // Must stay after the name and icon, which are set even for level 0.
  if (level == 0) return;
  for (auto* label : {_levelText.Get(), _inGame_levelText.Get()})
    if (label) label->setText(std::to_string(level));
}

}  // namespace Quorvane
