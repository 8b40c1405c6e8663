#pragma once
#include <optional>

#include "engine/core/life.h"
#include "engine/math/vector.h"

namespace engine {
class RectTransform;
class World;
}  // namespace engine

namespace Quorvane {

class GameplayTutorialPanel;

// The first match's drag hint as the automated player sees it: it watches the hint's hand slide
// out from where it rests and takes the point it comes to farthest away as the place it shows.
class AutoPlayerHint {
 public:
  // Unscaled seconds of one whole slide and hold, after which the shown place is known.
  static constexpr float kWatchSeconds = 1.6f;

  // Looks the hint up again; the scene may have changed.
  void Find(engine::World& world);
  // Called every frame.
  void Watch(engine::World& world);
  // Whether the hint runs now, seen long enough or not.
  bool Showing() const;
  // The screen point the hand shows, once a whole slide was seen.
  std::optional<engine::Vector2> Shown() const;

 private:
  engine::Handle<GameplayTutorialPanel> _panel;
  engine::RectTransform* ShownHand() const;

  bool _watching = false;
  engine::Vector2 _start, _farthest;
  float _distance = 0;
  float _seen = 0;
};

}  // namespace Quorvane
