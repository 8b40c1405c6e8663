/*
 * Pops the cards in one after another. Init comes first, then OnCardCreate for each card, then
 * Co_RebuildAndAnimate, which settles the layout and starts the tweens. They run in one sequence,
 * so a single Kill stops them.
 */
#include "ArenaSystem/UnlockedCardAnimator.h"

#include "Menu/Deck/DeckCard.h"
#include "engine/async/waits.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

// Keeps a pointer to the caller's list, not a copy: cards added later are included, and the list
// must outlive its use here.
void UnlockedCardAnimator::Init(engine::RectTransform& cardsParent, std::vector<engine::Handle<DeckCard>>& cards) {
  _cardsParent = &cardsParent;
  _cards = &cards;
}

// Sets the starting look at creation, so the card does not show at full size before its tween
// begins.
void UnlockedCardAnimator::OnCardCreate(DeckCard& card) {
  card.transform().setLocalScale(engine::Vector3::One() * _startScale);
  if (!_alsoFade) return;
  auto* group = card.GetComponent<engine::CanvasGroup>();
  if (!group) group = &card.gameObject().AddComponent<engine::CanvasGroup>();
  group->setAlpha(0);
}

engine::Task<> UnlockedCardAnimator::Co_RebuildAndAnimate() {
  co_await engine::NextFrame();
  engine::Canvas::ForceUpdateCanvases(world());
  if (auto* parent = _cardsParent.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
  AnimateCards();
}

void UnlockedCardAnimator::AnimateCards() {
  // Stops an earlier run, so two sequences do not drive the same cards.
  _seq.Kill();
  auto& tweens = engine::TweenManager::Of(world());
  _seq = tweens.NewSequence();
  if (_cards) {
    for (size_t k = 0; k < _cards->size(); ++k) {
      DeckCard* card = (*_cards)[k].Get();
      if (!card) continue;
      // The third card (k = 2) starts at 0.14 seconds by default. A missing card still uses up its
      // slot.
      const float at = static_cast<float>(k) * _stagger;
      _seq.Insert(at, tweens.Scale(card->transform(), _popToScale, _popDuration).SetEase(engine::Ease::OutBack, _backOvershoot));
      auto* group = card->GetComponent<engine::CanvasGroup>();
      if (_alsoFade && group) {
        engine::Handle<engine::CanvasGroup> g(group);
        _seq.Insert(at, tweens.To([g] { return g ? g->alpha() : 1.0f; },
                                  [g](float a) {
                                    if (auto* c = g.Get()) c->setAlpha(a);
                                  },
                                  1.0f, _popDuration * 0.9f));
      }
    }
  }
  _seq.SetLink(gameObject());
}

}  // namespace Quorvane
