/*
 * Measures the hint hand's slide over many frames. Find stores the panel, Watch records how far
 * the hand gets from where it was first seen, and Shown gives the farthest point after enough
 * time. When the hand is hidden or the hint stops, the next sighting starts over.
 */
#include "Gameplay/InputModule/AutoPlayerHint.h"

#include "Gameplay/InputModule/AutoPlayerScreen.h"
#include "TutorialSystem/GameplayTutorialPanel.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

void AutoPlayerHint::Find(engine::World& world) { _panel = world.FindObjectOfType<GameplayTutorialPanel>(true); }

engine::RectTransform* AutoPlayerHint::ShownHand() const {
  GameplayTutorialPanel* panel = _panel.Get();
  engine::RectTransform* hand = panel && panel->IsRunning() ? panel->Hand.Get() : nullptr;
  return hand && hand->gameObject().activeInHierarchy() ? hand : nullptr;
}

bool AutoPlayerHint::Showing() const { return ShownHand() != nullptr; }

void AutoPlayerHint::Watch(engine::World& world) {
  engine::RectTransform* hand = ShownHand();
  if (!hand) {
    _watching = false;
    return;
  }
  const engine::Vector2 at = AutoPlayerScreen::Centre(*hand);
  if (!_watching) {
    _watching = true;
    // The first sighting only sets the origin; time counts from the next frame.
    _start = _farthest = at;
    _distance = 0;
    _seen = 0;
    return;
  }
  _seen += world.time().unscaledDeltaTime();
  const float d = engine::Vector2::Distance(at, _start);
  if (d > _distance) {
    _distance = d;
    _farthest = at;
  }
}

std::optional<engine::Vector2> AutoPlayerHint::Shown() const {
  // A hand that has not moved yet shows no place, however long it was watched.
  if (!_watching || _seen < kWatchSeconds || _distance <= 0) return std::nullopt;
  return _farthest;
}

}  // namespace Quorvane
