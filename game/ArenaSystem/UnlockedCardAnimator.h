#pragma once
#include <vector>

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/tween/tween.h"

namespace engine {
class RectTransform;
}

namespace Quorvane {

class DeckCard;

// The staggered pop-in of the unlocked cards: each card grows from _startScale with an overshoot
// and, optionally, fades in, _stagger seconds after the one before.
class UnlockedCardAnimator : public engine::Component {
 public:
  float _startScale = 0;
  float _popToScale = 1;
  float _popDuration = 0.35f;
  float _stagger = 0.07f;
  float _backOvershoot = 1.6f;
  bool _alsoFade = true;

  void Init(engine::RectTransform& cardsParent, std::vector<engine::Handle<DeckCard>>& cards);
  void OnCardCreate(DeckCard& card);
  void AnimateCards();
  engine::Task<> Co_RebuildAndAnimate();
  void Play() { Co_RebuildAndAnimate(); }
  void ResetAnimation() { _seq.Kill(); }
  void OnDisable() override { _seq.Kill(); }

 private:
  engine::Sequence _seq;
  engine::Handle<engine::RectTransform> _cardsParent;
  std::vector<engine::Handle<DeckCard>>* _cards = nullptr;
};

}  // namespace Quorvane
