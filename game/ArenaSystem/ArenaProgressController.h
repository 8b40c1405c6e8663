#pragma once
#include <memory>

#include "ArenaSystem/ArenaProps.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace Quorvane {

class ArenaManager;
class CoinTextController;
class GemTextController;
class HorizontalSnapScroll;
class UIParticle;
class UnlockedCardsPopup;
struct GameData;

namespace UI {

// Settles, once per menu entry, what the saved trophies have earned and plays it: the current arena's
// completion reward and then the next arena's unlock, only one of them, or the win's own coins and
// gems. Each payment and unlock is saved the moment it is applied.
class ArenaProgressController : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> Clip;
  bool _canShowLogs = false;
  float _rewardsDelayTime = 3.2f;

  static constexpr float kUnlockOnlyDelay = 1.0f;
  static constexpr float kGemDelay = 1.65f;
  static constexpr float kConfettiDelay = 0.95f;
  static constexpr float kInputBackDelay = 0.45f;

  void Awake() override;
  void OnEnable() override { _cts = engine::CancellationSource{}; }
  void OnDestroy() override { _cts.Cancel(); }

  void TryShowArenaProgress();
  bool CanShowRewards();
  bool CanUnlockNewArea();
  void ShowRewards();
  void ShowArenaUnlock();
  void JustContinue();
  void ResetProps();

  int CurrentArenaIndex() const { return _currentArenaIndex; }

 private:
  engine::Task<> ShowArenaRewardsAndUnlockNewArenaAsync(engine::CancellationToken token);
  engine::Task<> UnlockNewArenaAsync(engine::CancellationToken token);
  engine::Task<> UnlockIt(engine::Handle<HorizontalSnapScroll> horizontalSnap, engine::CancellationToken token);
  engine::Task<> PlayCoinParticles(engine::CancellationToken token);
  engine::Task<> PlayGemParticles(engine::CancellationToken token);
  engine::Task<> PlayGemParticlesWithoutPos(engine::CancellationToken token);
  void ClaimChip(bool coins);
  void ShowUnlockedCards();
  void SetUnlockPlaying(bool playing);
  // The arena list, or null without an arena manager.
  const ArenaList* Arenas() const;

  int _currentArenaIndex = 0;
  GameData* _gameData = nullptr;
  engine::Handle<ArenaManager> _arenaManager;
  engine::Handle<UIParticle> _coinParticles, _gemParticles, _confetti;
  engine::Handle<CoinTextController> _coinTextController;
  engine::Handle<GemTextController> _gemTextController;
  engine::Handle<UnlockedCardsPopup> _unlockedCardsPopup;
  engine::CancellationSource _cts;
  int _lastUnlockedArenaIndex = 0;
};

}  // namespace UI
}  // namespace Quorvane
