/*
 * Fills one arena card from its props and trophies and runs its animations: the trophy bar, the
 * floating picture, the scale of the progress part and the flip between the two reward cards.
 * InitArena comes first; it stores the props and the target that FillTrophyBar divides by, and the
 * lock state that ScaleProgressPart and OnClickRewards check before acting. An animation that is
 * started again kills its predecessor, so repeated calls do not stack.
 */
#include "ArenaSystem/ArenaPanel.h"

#include <algorithm>
#include <string>

#include "ArenaSystem/ArenaProps.h"
#include "ArenaSystem/RewardsController.h"
#include "Gameplay/Common/MenuProperties.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

void SetText(const engine::Handle<engine::Text>& label, std::string text) {
  if (auto* t = label.Get()) t->setText(std::move(text));
}

void SetActive(const engine::Handle<engine::RectTransform>& rt, bool on) {
  if (auto* r = rt.Get()) r->gameObject().SetActive(on);
}

// Sets all three angles, so any tilt around x or z is reset to 0.
void SetYaw(const engine::Handle<engine::RectTransform>& rt, float degrees) {
  if (auto* r = rt.Get()) r->transform().setLocalEulerAngles({0, degrees, 0});
}

}  // namespace

// A null image or an empty name leaves the present sprite in place.
void ArenaPanel::SetSprite(engine::Image* image, const std::string& name) {
  if (!image || name.empty()) return;
  image->setSprite(world().Service<engine::SpriteLibrary>().Get(name));
}

void ArenaPanel::FillTrophyBar(int t, bool isRewardsShown, bool isCentral) {
  engine::Image* bar = FillBar.Get();
  if (!bar) return;
  const float T = static_cast<float>(_targetTrophies);
  _barTween.Kill();
  if (MenuProperties::CanShowProgressBar && !isRewardsShown && isCentral) {
    // The save already holds the result of the match just played; replay the change.
    float from = static_cast<float>(t), to = static_cast<float>(t);
    // With 30 trophies now and a loss of 10, the bar runs from 40 down to 30; after a win of 10 it
    // runs from 20 up to 30. The max stops a win from starting below zero. With neither flag set,
    // both ends are equal and the bar stands still.
    if (MenuProperties::IsComeBackFromLosePanel) from = static_cast<float>(t + _arenaProps->LoseAmount);
    if (MenuProperties::IsComeBackFromWinPanel) from = static_cast<float>(std::max(0, t - _arenaProps->WinAmount));
    // Puts the bar at the old value at once instead of waiting for the tween's first step.
    bar->setFillAmount(from / T);
    engine::Handle<engine::Image> target(bar);
    _barTween = engine::TweenManager::Of(world())
                    .To([target](float v) {
                      if (auto* b = target.Get()) b->setFillAmount(v);
                    },
                        std::clamp(from / T, 0.0f, 1.0f), std::clamp(to / T, 0.0f, 1.0f), kBarDuration)
                    .SetLink(gameObject());
  } else {
    bar->setFillAmount(static_cast<float>(t) / T);
  }
}

void ArenaPanel::InitArena(int t, std::shared_ptr<const ArenaProps> p, bool isRewardsShown, bool isUnlockedShown,
                           bool isInCentralAndShowProgress) {
  if (!p) return;
  _arenaProps = std::move(p);
  // At least 1, because the bar divides by it; a target of 0 in the props would otherwise divide
  // by zero.
  _targetTrophies = std::max(_arenaProps->TargetTrophiesToComplete, 1);
  const int T = _targetTrophies;
  SetText(_coinAmountInLevelPass,
          _arenaProps->CoinRewardsOnLevelPass.empty() ? "0" : std::to_string(_arenaProps->CoinRewardsOnLevelPass[0]));
  // Cards off centre start at scale 0; ScaleUpProgressPart grows the part when its card is
  // centred.
  if (auto* part = _progressPart.Get()) part->transform().setLocalScale(engine::Vector3::One() * (isInCentralAndShowProgress ? 1.0f : 0.0f));
  FillTrophyBar(t, isRewardsShown, isInCentralAndShowProgress);
  SetText(ArenaNameText, _arenaProps->Name);
  SetText(WinAmount, "+" + std::to_string(_arenaProps->WinAmount));
  SetText(LoseAmount, "-" + std::to_string(_arenaProps->LoseAmount));
  // Trophies beyond the target are capped in the text: 130 of 100 reads 100/100.
  SetText(ArenaProgressText, std::to_string(std::min(t, T)) + "/" + std::to_string(T));
  SetText(TargetTrophies, std::to_string(T));
  StartFloatingIcon();
  if (auto* rewards = RewardsController.Get()) {
    rewards->SetCoinRewardsText(_arenaProps->CoinReward);
    rewards->SetGemRewardsText(_arenaProps->GemReward);
  }
  SetSprite(ArenaLabel.Get(), _arenaProps->SpriteArenaLabel);
  if (auto* label = ArenaLabel.Get()) label->setColor(_arenaProps->ColorArenaLabel);
  engine::Image* picture = ArenaImage ? ArenaImage->gameObject().GetComponent<engine::Image>() : nullptr;
  _isUnlocked = isUnlockedShown;
  SetActive(_levelPassRewards, _isUnlocked);
  SetActive(_arenaCompletionRewards, _isUnlocked);
  if (auto* lock = LockIcon.Get()) lock->gameObject().SetActive(!_isUnlocked);
  if (_isUnlocked) {
    SetSprite(picture, _arenaProps->ArenaThumbnail);
    if (auto* rewards = RewardsController.Get()) {
      if (isRewardsShown)
        rewards->HideRewards();
      else
        rewards->ShowRewards();
    }
    // Comes after the SetActive calls above, which switched both reward cards on; this leaves just
    // the completion card showing.
    SetFlipInitialState(true);
  } else {
    // UnlockedArenaThumbnail is the picture of a card that is still locked; an unlocked one uses
    // ArenaThumbnail.
    SetSprite(picture, _arenaProps->UnlockedArenaThumbnail);
  }
  SetActive(_progressPart, _isUnlocked);
}

// Kills both directions first, because the manager shrinks a card and grows it straight
// afterwards, and two live tweens would fight over one scale. A locked card is left alone, as
// InitArena has switched its progress part off.
void ArenaPanel::ScaleProgressPart(float to) {
  if (!_isUnlocked) return;
  _scaleUpTween.Kill();
  _scaleDownTween.Kill();
  engine::RectTransform* part = _progressPart.Get();
  if (!part) return;
  engine::Tween t = engine::TweenManager::Of(world()).Scale(part->transform(), to, kProgressScaleDuration);
  (to > 0 ? _scaleUpTween : _scaleDownTween) = t;
}

void ArenaPanel::StartFloatingIcon() {
  _currentTween.Kill();
  engine::RectTransform* image = ArenaImage.Get();
  if (!image) return;
  engine::Handle<engine::RectTransform> target(image);
  // The picture floats between this height and 10 units above it, taking 1.5 for one way.
  const float y = image->anchoredPosition().y;
  _currentTween = engine::TweenManager::Of(world())
                      .To([target](float v) {
                        if (auto* r = target.Get()) r->setAnchoredPositionY(v);
                      },
                          y, y + 10, 1.5f)
                      .SetEase(engine::Ease::InOutSine)
                      .SetLoops(-1, engine::LoopType::Yoyo)
                      .SetLink(image->gameObject());
}

void ArenaPanel::SetFlipInitialState(bool showArenaCompletion) {
  _flipSeq.Kill();
  _isArenaCompletionRewardsOn = showArenaCompletion;
  // Cleared by hand, since a turn cut short by the Kill above may not reach the OnComplete that
  // clears it; the card would then ignore taps.
  _isFlipping = false;
  SetYaw(_arenaCompletionRewards, showArenaCompletion ? 0.0f : 90.0f);
  SetYaw(_levelPassRewards, showArenaCompletion ? -90.0f : 0.0f);
  SetActive(_arenaCompletionRewards, showArenaCompletion);
  SetActive(_levelPassRewards, !showArenaCompletion);
}

void ArenaPanel::OnClickRewards() {
  // A locked card shows no reward card, so there is nothing to turn over.
  if (_isFlipping || !_isUnlocked) return;
  engine::RectTransform* from = (_isArenaCompletionRewardsOn ? _arenaCompletionRewards : _levelPassRewards).Get();
  engine::RectTransform* to = (_isArenaCompletionRewardsOn ? _levelPassRewards : _arenaCompletionRewards).Get();
  if (!from || !to) return;
  _isFlipping = true;
  _flipSeq.Kill();
  to->gameObject().SetActive(true);
  // Starts edge-on, so the incoming card cannot be seen while the outgoing one turns to 90. That
  // one is then switched off and this one turns from -90 to 0, which makes the two look like one
  // card.
  to->transform().setLocalEulerAngles({0, -90, 0});
  auto& tweens = engine::TweenManager::Of(world());
  engine::Handle<engine::RectTransform> fromHandle(from);
  _flipSeq = tweens.NewSequence();
  _flipSeq.Append(tweens.LocalRotateY(from->transform(), 90, kFlipHalfDuration).SetEase(engine::Ease::InOutQuad))
      .AppendCallback([fromHandle] {
        if (auto* f = fromHandle.Get()) f->gameObject().SetActive(false);
      })
      .Append(tweens.LocalRotateY(to->transform(), 0, kFlipHalfDuration).SetEase(engine::Ease::InOutQuad))
      .OnComplete([this] {
        // The face flag changes at the end of the turn, so IsArenaCompletionRewardsOn reports the
        // old face until then.
        _isFlipping = false;
        _isArenaCompletionRewardsOn = !_isArenaCompletionRewardsOn;
      })
      .SetLink(gameObject());
}

// The completion callback of _flipSeq writes to members through this, so the sequence must not
// outlive the card.
void ArenaPanel::OnDestroy() {
  _currentTween.Kill();
  _flipSeq.Kill();
  _barTween.Kill();
}

}  // namespace Quorvane
