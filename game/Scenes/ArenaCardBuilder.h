#pragma once

namespace engine {
class RectTransform;
}

namespace Quorvane {

class ArenaPanel;

// One arena card of the home carousel, built in code: label, floating picture, lock, trophy
// progress with win and loss amounts, and the flipping reward card (completion chips and the
// level-pass reward). ArenaManager fills it with InitArena.
class ArenaCardBuilder {
 public:
  static ArenaPanel& Build(engine::RectTransform& parent, int index);
};

}  // namespace Quorvane
