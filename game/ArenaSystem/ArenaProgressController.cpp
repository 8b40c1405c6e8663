/*
 * Decides which arena progress to play and carries it out. TryShowArenaProgress takes the save and
 * its current arena index, asks CanShowRewards and CanUnlockNewArea, and starts one branch: the
 * reward, the unlock, both in turn, or the coins and gems of a win. Payments and unlocks are
 * written to the save first and animated afterwards. The delayed steps are coroutines that share
 * this object's members and one cancellation token, and they fetch scene objects from handles
 * after a wait instead of holding raw pointers across it.
 */
#include "ArenaSystem/ArenaProgressController.h"

#include "ArenaSystem/ArenaManager.h"
#include "ArenaSystem/ArenaPanel.h"
#include "ArenaSystem/RewardsController.h"
#include "ArenaSystem/UnlockedCardsPopup.h"
#include "CoinSystem/CoinTextController.h"
#include "CoinSystem/GemTextController.h"
#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Core/UIParticle.h"
#include "Gameplay/Common/MenuProperties.h"
#include "Menu/Common/HorizontalSnapScroll.h"
#include "Menu/Common/SceneLookup.h"
#include "Utils/ParticleIds.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane::UI {

namespace {
constexpr const char* kName = "ArenaProgressController";
constexpr const char* kConfettiId = "Confetti";
}

void ArenaProgressController::Awake() {
  _arenaManager = SceneLookup::Find<ArenaManager>(*this);
  _coinTextController = SceneLookup::Find<CoinTextController>(*this);
  _gemTextController = SceneLookup::Find<GemTextController>(*this);
  _unlockedCardsPopup = SceneLookup::Find<UnlockedCardsPopup>(*this);
  for (UIParticle* p : SceneLookup::FindAll<UIParticle>(*this)) {
    // Particles are told apart by Id alone; if two share an Id, the one found last is kept.
    if (p->Id == ParticleIds::CoinParticles) _coinParticles = p;
    if (p->Id == ParticleIds::GemParticles) _gemParticles = p;
    if (p->Id == kConfettiId) _confetti = p;
  }
}

const ArenaList* ArenaProgressController::Arenas() const {
  const ArenaManager* m = _arenaManager.Get();
  return m ? &m->ArenaProps() : nullptr;
}

void ArenaProgressController::TryShowArenaProgress() {
  // ShowRewards and ShowArenaUnlock work on this pointer and return without effect while it is
  // null, so this method has to run before either of them.
  _gameData = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  if (!_gameData || !Arenas()) {
    engine::Log::Error("[{0}] No save or no arena list; nothing is settled", kName);
    return;
  }
  _currentArenaIndex = _gameData->CurrentArenaIndex;
  if (_canShowLogs) engine::Log::Info("[{0}] Current Arena Index: {1}", kName, _currentArenaIndex);
  // CanUnlockNewArea also stores the index that ShowArenaUnlock builds on, so it must run before
  // either unlocking branch. If CanShowRewards is false, the && skips it here and the next
  // condition runs it.
  if (CanShowRewards() && CanUnlockNewArea()) {
    if (_canShowLogs) engine::Log::Info("[ArenaProgressController] Show arena rewards and unlock new arena");
    ShowArenaRewardsAndUnlockNewArenaAsync(_cts.Token());
  } else if (CanUnlockNewArea()) {
    if (_canShowLogs) engine::Log::Info("[ArenaProgressController] Just unlock new arena");
    UnlockNewArenaAsync(_cts.Token());
  } else if (CanShowRewards()) {
    if (_canShowLogs) engine::Log::Info("[ArenaProgressController] Just show arena rewards");
    ShowRewards();
  } else {
    JustContinue();
  }
  // Comes after the branches because JustContinue reads these values. Clearing them whichever
  // branch ran keeps the same win from being played again on a later call.
  ResetProps();
}

void ArenaProgressController::ResetProps() {
  MenuProperties::CanShowCoins = false;
  MenuProperties::CanShowGems = false;
  MenuProperties::CoinAmount = 0;
  MenuProperties::GemAmount = 0;
}

// Compares the trophies won in the current arena, not the total. With a target of 100, an arena at
// 100 trophies qualifies until ShowRewards sets IsRewardsShown. An index outside the arena list or
// the save's records gives false.
bool ArenaProgressController::CanShowRewards() {
  const ArenaList* arenas = Arenas();
  if (!_gameData || !arenas) return false;
  const size_t i = static_cast<size_t>(_currentArenaIndex);
  if (_currentArenaIndex < 0 || i >= arenas->size() || i >= _gameData->Arenas.size()) return false;
  const SerializableArena& a = _gameData->Arenas[i];
  return a.Trophies >= (*arenas)[i]->TargetTrophiesToComplete && !a.IsRewardsShown;
}

// Looks only at the arena after the highest unlocked one, and compares the total trophies with its
// target. With arenas 0 and 1 unlocked, _lastUnlockedArenaIndex becomes 1 and arena 2 is tested.
// With none unlocked it stays 0 and arena 1 is tested. After the last arena the answer is false.
bool ArenaProgressController::CanUnlockNewArea() {
  const ArenaList* arenas = Arenas();
  if (!_gameData || !arenas) return false;
  _lastUnlockedArenaIndex = 0;
  for (size_t i = 0; i < _gameData->Arenas.size(); ++i)
    if (_gameData->Arenas[i].IsUnlocked) _lastUnlockedArenaIndex = static_cast<int>(i);
  const size_t n = static_cast<size_t>(_lastUnlockedArenaIndex) + 1;
  if (n >= arenas->size() || n >= _gameData->Arenas.size()) return false;
  return _gameData->TotalTrophies >= (*arenas)[n]->TargetTrophiesToUnlock && !_gameData->Arenas[n].IsUnlocked;
}

// Does not look at IsRewardsShown itself, so a caller must have asked CanShowRewards first; a
// second call would pay again.
void ArenaProgressController::ShowRewards() {
  const ArenaList* arenas = Arenas();
  const size_t i = static_cast<size_t>(_currentArenaIndex);
  if (!_gameData || !arenas || i >= arenas->size() || i >= _gameData->Arenas.size()) return;
  const ArenaProps& props = *(*arenas)[i];
  // The flag and both amounts go into the same save call, so the payment and the note that it was
  // made are stored together.
  _gameData->Arenas[i].IsRewardsShown = true;
  CurrencyManager::AddTo(_gameData->Coins, props.CoinReward);
  CurrencyManager::AddTo(_gameData->Gems, props.GemReward);
  LocalDB::Instance->SaveGameData();
  // Must follow the payment, because the counter subtracts the reward from the saved amount: with
  // 450 coins and a reward of 50, the save holds 500 and the count-up starts at 450.
  if (auto* c = _coinTextController.Get()) c->UpdateStartingGoldAmount(props.CoinReward);
  if (auto* g = _gemTextController.Get()) g->UpdateStartingGemAmount(props.GemReward);
  PlayCoinParticles(_cts.Token());
  PlayGemParticles(_cts.Token());
}

// Marks one chip as claimed and sends its particles off. Without a rewards panel it stops after
// the sound, so no particles play either.
void ArenaProgressController::ClaimChip(bool coins) {
  if (AudioManager::Instance && Clip) AudioManager::Instance->PlayOneShot(Clip, 1);
  ArenaManager* manager = _arenaManager.Get();
  ArenaPanel* panel = manager ? manager->ArenaPanel.Get() : nullptr;
  RewardsController* rewards = panel ? panel->RewardsController.Get() : nullptr;
  if (!rewards) return;
  if (coins)
    rewards->HideCoins();
  else
    rewards->HideGems();
  // The getter returns the tick icon, which HideCoins or HideGems has just switched on. It starts
  // from zero scale so that the tween makes it pop in.
  if (engine::RectTransform* tick = coins ? rewards->CoinRewardsImage() : rewards->GemRewardsImage()) {
    tick->transform().setLocalScale(engine::Vector3::Zero());
    engine::TweenManager::Of(world()).Scale(tick->transform(), 1, 0.15f).SetLink(tick->gameObject());
  }
  UIParticle* burst = (coins ? _coinParticles : _gemParticles).Get();
  engine::RectTransform* chip = coins ? rewards->CoinRewards() : rewards->GemRewards();
  if (burst && chip) burst->Play(*chip);
}

engine::Task<> ArenaProgressController::PlayCoinParticles(engine::CancellationToken token) {
  co_await engine::NextFrame(token);
  ClaimChip(true);
}

engine::Task<> ArenaProgressController::PlayGemParticles(engine::CancellationToken token) {
  // The coin chip waits only one frame, so this delay makes the gems follow the coins.
  co_await engine::Delay(kGemDelay, token);
  ClaimChip(false);
}

engine::Task<> ArenaProgressController::PlayGemParticlesWithoutPos(engine::CancellationToken token) {
  co_await engine::Delay(kGemDelay, token);
  // Played without a target, unlike the burst in ClaimChip, which is given the chip.
  if (auto* gems = _gemParticles.Get()) gems->Play();
}

void ArenaProgressController::JustContinue() {
  if (_canShowLogs) engine::Log::Info("[ArenaProgressController] Just continue without doing anything");
  // Outside a return from the win panel there is nothing to replay.
  if (!MenuProperties::IsComeBackFromWinPanel) return;
  if (MenuProperties::CanShowCoins) {
    if (auto* c = _coinTextController.Get()) {
      // The win's coins are expected to be in the save already: with 120 saved and a CoinAmount of
      // 20, the label goes back to 100 and the arriving particles count it up.
      c->SetTextToStartingGoldAmount(MenuProperties::CoinAmount);
      c->UpdateStartingGoldAmount(MenuProperties::CoinAmount);
    }
    if (auto* coins = _coinParticles.Get()) coins->Play();
  }
  if (MenuProperties::CanShowGems) {
    if (auto* g = _gemTextController.Get()) {
      g->SetTextToStartingGemAmount(MenuProperties::GemAmount);
      g->UpdateStartingGemAmount(MenuProperties::GemAmount);
    }
    PlayGemParticlesWithoutPos(_cts.Token());
  }
}

void ArenaProgressController::SetUnlockPlaying(bool playing) {
  if (ArenaManager* manager = _arenaManager.Get()) manager->SetUnlockPlaying(playing);
}

// The reward has to come first, since ShowArenaUnlock moves _currentArenaIndex to the new arena
// and ShowRewards would then pay that one. With the default delay of 3.2 seconds the unlock starts
// at 3.2, after the gem claim at 1.65, and the cards appear at 6.4.
engine::Task<> ArenaProgressController::ShowArenaRewardsAndUnlockNewArenaAsync(engine::CancellationToken token) {
  SetUnlockPlaying(true);
  ShowRewards();
  co_await engine::Delay(_rewardsDelayTime, token);
  ShowArenaUnlock();
  co_await engine::Delay(_rewardsDelayTime, token);
  ShowUnlockedCards();
}

engine::Task<> ArenaProgressController::UnlockNewArenaAsync(engine::CancellationToken token) {
  SetUnlockPlaying(true);
  co_await engine::Delay(kUnlockOnlyDelay, token);
  ShowArenaUnlock();
  co_await engine::Delay(_rewardsDelayTime, token);
  ShowUnlockedCards();
}

// Ends the state that both unlocking coroutines began with SetUnlockPlaying(true), even when there
// is no popup to show.
void ArenaProgressController::ShowUnlockedCards() {
  if (auto* popup = _unlockedCardsPopup.Get()) popup->Show();
  SetUnlockPlaying(false);
}

// Relies on the index left by the last CanUnlockNewArea call: a stored 1 unlocks arena 2 and makes
// it current, both here and in the save.
void ArenaProgressController::ShowArenaUnlock() {
  const int i = _lastUnlockedArenaIndex + 1;
  const size_t at = static_cast<size_t>(i);
  if (!_gameData || at >= _gameData->Arenas.size()) return;
  _currentArenaIndex = i;
  _gameData->CurrentArenaIndex = i;
  _gameData->Arenas[at].IsUnlocked = true;
  _gameData->Arenas[at].IsUnlockedShown = true;
  // Saved before anything is animated, so the unlock does not depend on the animation finishing.
  // The cards popup later takes the new arena from the save's CurrentArenaIndex.
  LocalDB::Instance->SaveGameData();
  engine::Handle<HorizontalSnapScroll> snap = SceneLookup::Find<HorizontalSnapScroll>(*this);
  if (auto* s = snap.Get()) {
    s->SetIndex(i);
    // Input stays blocked until UnlockIt enables it again, 0.95 + 0.45 = 1.4 seconds later.
    s->BlockInput();
  }
  UnlockIt(snap, _cts.Token());
}

engine::Task<> ArenaProgressController::UnlockIt(engine::Handle<HorizontalSnapScroll> horizontalSnap,
                                                 engine::CancellationToken token) {
  // Taken before the first wait, so a later change of _currentArenaIndex cannot turn this unlock
  // to another panel.
  const int i = _currentArenaIndex;
  const size_t at = static_cast<size_t>(i);
  co_await engine::Delay(kConfettiDelay, token);
  if (auto* confetti = _confetti.Get()) confetti->Play();
  ArenaManager* manager = _arenaManager.Get();
  // Called again after the second wait, so that no panel pointer is carried across it; a missing
  // manager or an index past the panels gives null.
  auto panelAt = [this, at]() -> ArenaPanel* {
    ArenaManager* m = _arenaManager.Get();
    return m && at < m->ArenaPanels().size() ? m->ArenaPanels()[at].Get() : nullptr;
  };
  if (manager && _gameData && at < manager->ArenaProps().size() && at < _gameData->Arenas.size())
    if (ArenaPanel* panel = panelAt()) {
      const SerializableArena& a = _gameData->Arenas[at];
      panel->InitArena(a.Trophies, manager->ArenaProps()[at], a.IsRewardsShown, a.IsUnlockedShown, false);
    }
  co_await engine::Delay(kInputBackDelay, token);
  if (auto* s = horizontalSnap.Get()) s->EnableInput();
  if (ArenaPanel* panel = panelAt()) panel->ScaleUpProgressPart();
}

}  // namespace Quorvane::UI
