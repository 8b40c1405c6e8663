/*
 * Shows a won match and credits it. Open reacts once and starts ShowVictoryAsync, which waits,
 * fills in the amounts, starts the reveal tweens and ends with ShowButtons. ShowButtons pays
 * trophies, coins and gems into the saved data, leaves the amounts for the menu in MenuProperties
 * and then shows the button for Continue. The tutorial flag picks the reward in both methods and
 * the second one changes it, so their order matters.
 */
#include "LevelPanelSystem/LevelWinPanel.h"

#include <string>

#include "ArenaSystem/ArenaProps.h"
#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Core/Utils/Constants.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Common/MenuProperties.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/InputModule/CameraDragController.h"
#include "LevelPanelSystem/LevelPanelTweens.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

void LevelWinPanel::Construct(const engine::Resolver& resolver) {
  _localDB = resolver.TryResolve<LocalDB>();
  _matchState = resolver.TryResolve<MatchState>();
}

// OnDestroy cancels this source, so a reveal still waiting does not go on with a destroyed panel.
void LevelWinPanel::Awake() { _cts = engine::CancellationSource{}; }

void LevelWinPanel::OnDestroy() { _cts.Cancel(); }

void LevelWinPanel::Open(bool isWin) {
  // One opening per match, and only for the outcome that decided it.
  if (!isWin || _opened) return;
  // An undecided or lost match returns here with _opened still false, so a later call can still
  // open the panel.
  if (_matchState && _matchState->Result() != MatchState::Outcome::Won) return;
  _opened = true;
  if (AudioManager* audio = AudioManager::Instance) audio->PlayOneShot(Clip, 1);
  if (CameraDragController* camera = world().FindObjectOfType<CameraDragController>()) camera->ZoomOut();
  if (HexGraph* graph = world().FindObjectOfType<HexGraph>()) graph->Paint(true);
  ShowVictoryAsync(_cts.Token());
}

engine::Task<> LevelWinPanel::ShowVictoryAsync(engine::CancellationToken token) {
  // What follows, the settlement included, comes after the delay; only sound, camera and map react
  // at once.
  co_await engine::Delay(kRevealDelay, token);
  if (AudioManager* audio = AudioManager::Instance) audio->StopMusic();
  if (engine::Object* background = _background.Get()) LevelPanelTweens::Dim(*background);
  if (engine::RectTransform* image = _victoryImage.Get()) LevelPanelTweens::Picture(*image);
  if (engine::RectTransform* label = _victoryLabel.Get()) LevelPanelTweens::PopIn(*label, 0.35f);
  const ArenaProps* arena = BattleProperties::CurrentArenaProps.get();
  if (engine::Text* text = _trophiesAmountText.Get()) text->setText("+" + std::to_string(arena ? arena->WinAmount : 0));
  if (engine::CanvasGroup* line = _trophiesPanel.Get()) LevelPanelTweens::FadeIn(*line, 0.72f);
  if (engine::CanvasGroup* line = _rewardPanel.Get()) LevelPanelTweens::FadeIn(*line, 0.52f);
  // Read before the settlement marks the tutorial as done.
  const GameData* data = _localDB ? _localDB->GameData() : nullptr;
  const bool tutorialDone = data && data->IsGameplayTutorialCompleted;
  // These choices have to match the ones in ShowButtons, or the screen would promise another sum
  // than is paid. Missing data counts as an unfinished tutorial.
  const int coins = tutorialDone ? BattleProperties::LevelPassCoinReward : BattleProperties::TutorialCompleteCoinAmount;
  const int gems = tutorialDone ? BattleProperties::LevelPassGemReward : BattleProperties::TutorialCompleteGemAmount;
  if (engine::Text* text = _coinRewardAmountText.Get()) text->setText(std::to_string(coins));
  // The reward line starts to fade in at 0.52 and takes 0.25 seconds, so the coins pop at 0.75,
  // when it is almost full.
  if (engine::RectTransform* chip = _coinHolder.Get()) LevelPanelTweens::PopIn(*chip, 0.75f);
  if (engine::Text* text = _gemRewardAmountText.Get()) text->setText(std::to_string(gems));
  if (engine::RectTransform* chip = _gemHolder.Get()) {
    // PopIn would activate the chip, so an amount of 0 takes this branch and leaves it hidden.
    if (gems <= 0)
      chip->gameObject().SetActive(false);
    else
      LevelPanelTweens::PopIn(*chip, 0.9f);
  }
  ShowButtons();
}

void LevelWinPanel::ShowButtons() {
  Quorvane::GameData* data = _localDB ? _localDB->GameData() : nullptr;
  const ArenaProps* arena = BattleProperties::CurrentArenaProps.get();
  if (!data || !arena || data->CurrentArenaIndex < 0 ||
      data->CurrentArenaIndex >= static_cast<int>(data->Arenas.size())) {
    engine::Log::Error("[LevelWinPanel] No arena to credit the win to; nothing is saved");
  } else {
    SerializableArena& record = data->Arenas[static_cast<size_t>(data->CurrentArenaIndex)];
    // With a WinAmount of 30, an arena record of 100 and a total of 250 become 130 and 280; with
    // IsRewardsShown set the record stays at 100 and only the total grows.
    if (!record.IsRewardsShown) CurrencyManager::AddTo(record.Trophies, arena->WinAmount);
    CurrencyManager::AddTo(data->TotalTrophies, arena->WinAmount);
    if (data->IsGameplayTutorialCompleted) {
      CurrencyManager::AddTo(data->Coins, BattleProperties::LevelPassCoinReward);
      CurrencyManager::AddTo(data->Gems, BattleProperties::LevelPassGemReward);
      // A reward of 0 leaves the menu's flag and amount as they were.
      if (BattleProperties::LevelPassCoinReward > 0) {
        MenuProperties::CanShowCoins = true;
        MenuProperties::CoinAmount = BattleProperties::LevelPassCoinReward;
      }
      if (BattleProperties::LevelPassGemReward > 0) {
        MenuProperties::CanShowGems = true;
        MenuProperties::GemAmount = BattleProperties::LevelPassGemReward;
      }
    } else {
      // Once set, the flag sends later wins to the other branch, so the tutorial reward is not
      // credited again.
      data->IsGameplayTutorialCompleted = true;
      CurrencyManager::AddTo(data->Coins, BattleProperties::TutorialCompleteCoinAmount);
      CurrencyManager::AddTo(data->Gems, BattleProperties::TutorialCompleteGemAmount);
      MenuProperties::CanShowCoins = true;
      MenuProperties::CoinAmount = BattleProperties::TutorialCompleteCoinAmount;
      MenuProperties::CanShowGems = true;
      MenuProperties::GemAmount = BattleProperties::TutorialCompleteGemAmount;
    }
    // _settled stays false when saving fails or was not tried; the button is brought up in both
    // cases.
    _settled = _localDB->SaveGameData();
    if (!_settled) engine::Log::Error("[LevelWinPanel] The result could not be saved");
  }
  if (engine::RectTransform* button = _continueButton.Get()) LevelPanelTweens::PopButton(*button, kButtonPause);
}

void LevelWinPanel::Continue() {
  // The menu is another scene, so what it should show is left in MenuProperties before the load.
  MenuProperties::IsComeBackFromWinPanel = true;
  MenuProperties::CanShowProgressBar = true;
  world().LoadScene(Constants::MenuScene);
}

}  // namespace Quorvane
