/*
 * Declares the arena card with its animation timings and its state. InitArena has to run before
 * the other calls are of use: until it marks the card unlocked, scaling the progress part and
 * tapping the rewards do nothing. The card does not assign its own public handles, and the code
 * checks them before use, so a missing element is skipped.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvane {

struct ArenaProps;
class RewardsController;

// One arena card of the home carousel: name, picture, trophy bar, win and loss amounts, lock state
// and the two reward cards (completion and level pass) that flip on a tap.
class ArenaPanel : public engine::Component {
 public:
  // Half a flip; a whole turn takes 0.24.
  static constexpr float kFlipHalfDuration = 0.12f;
  static constexpr float kBarDuration = 0.75f;
  static constexpr float kProgressScaleDuration = 0.2f;

  engine::Handle<engine::RectTransform> _progressPart;
  engine::Handle<engine::RectTransform> ArenaImage;
  engine::Handle<engine::Text> ArenaNameText, TargetTrophies, WinAmount, LoseAmount, ArenaProgressText;
  engine::Handle<engine::Image> FillBar;
  engine::Handle<Quorvane::RewardsController> RewardsController;
  engine::Handle<engine::Image> LockIcon;
  engine::Handle<engine::Image> ArenaLabel;
  engine::Handle<engine::Text> _coinAmountInLevelPass;
  engine::Handle<engine::RectTransform> _levelPassRewards, _arenaCompletionRewards;

  const std::shared_ptr<const ArenaProps>& CurrentArenaProps() const { return _arenaProps; }
  bool IsUnlocked() const { return _isUnlocked; }
  bool IsFlipping() const { return _isFlipping; }
  bool IsArenaCompletionRewardsOn() const { return _isArenaCompletionRewardsOn; }

  void InitArena(int trophies, std::shared_ptr<const ArenaProps> arenaProps, bool isRewardsShown,
                 bool isUnlockedShown, bool isInCentralAndShowProgress);
  void ScaleUpProgressPart() { ScaleProgressPart(1); }
  void ScaleDownProgressPart() { ScaleProgressPart(0); }
  void StartFloatingIcon();
  void SetFlipInitialState(bool showArenaCompletion);
  void OnClickRewards();

  void OnDestroy() override;

 private:
  void ScaleProgressPart(float to);
  void FillTrophyBar(int trophies, bool isRewardsShown, bool isCentral);
  void SetSprite(engine::Image* image, const std::string& name);

  // Null until InitArena receives props; shared ownership keeps them alive while the card holds
  // them.
  std::shared_ptr<const ArenaProps> _arenaProps;
  int _targetTrophies = 1;
  engine::Tween _currentTween;
  engine::Tween _barTween;
  bool _isArenaCompletionRewardsOn = true;
  engine::Sequence _flipSeq;
  // True from an accepted tap until the turn completes or SetFlipInitialState resets it.
  bool _isFlipping = false;
  // Follows isUnlockedShown, which the save keeps apart from IsUnlocked, so an open arena's card
  // can still look locked.
  bool _isUnlocked = false;
  engine::Tween _scaleUpTween, _scaleDownTween;
};

}  // namespace Quorvane
