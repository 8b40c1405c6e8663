/*
 * Shows a lost match and settles it. Open reacts once: it plays the sound, moves the camera,
 * paints the map and starts ShowDefeatAsync, which waits, starts the reveal tweens and then calls
 * ShowButtons. ShowButtons changes the arena record, saves it and only then brings up the button
 * that leads to Continue. The database and the match state are optional here, so both are tested
 * before use.
 */
#include "LevelPanelSystem/LevelLosePanel.h"

#include <algorithm>
#include <string>

#include "ArenaSystem/ArenaProps.h"
#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Currency/CurrencyManager.h"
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

void LevelLosePanel::Construct(const engine::Resolver& resolver) {
  _localDB = resolver.TryResolve<LocalDB>();
  _matchState = resolver.TryResolve<MatchState>();
}

// Open hands out a token of this source, so the source has to be in place before it; OnDestroy
// cancels the wait through it.
void LevelLosePanel::Awake() { _cts = engine::CancellationSource{}; }

void LevelLosePanel::OnDestroy() { _cts.Cancel(); }

void LevelLosePanel::Open(bool isLose) {
  // One opening per match, and only for the outcome that decided it.
  if (!isLose || _opened) return;
  // Tested before _opened is set, so a call that comes with another result does not use up the one
  // opening. Without a match state the argument alone decides.
  if (_matchState && _matchState->Result() != MatchState::Outcome::Lost) return;
  _opened = true;
  if (AudioManager* audio = AudioManager::Instance) audio->PlayOneShot(Clip, 1);
  if (CameraDragController* camera = world().FindObjectOfType<CameraDragController>()) camera->ZoomOut();
  if (HexGraph* graph = world().FindObjectOfType<HexGraph>()) graph->Paint(false);
  ShowDefeatAsync(_cts.Token());
}

engine::Task<> LevelLosePanel::ShowDefeatAsync(engine::CancellationToken token) {
  co_await engine::Delay(kRevealDelay, token);
  if (AudioManager* audio = AudioManager::Instance) audio->StopMusic();
  if (engine::Object* background = _background.Get()) LevelPanelTweens::Dim(*background);
  if (engine::RectTransform* image = _defeatImage.Get()) LevelPanelTweens::Picture(*image);
  if (engine::RectTransform* label = _defeatLabel.Get()) LevelPanelTweens::PopIn(*label, 0.35f);
  const ArenaProps* arena = BattleProperties::CurrentArenaProps.get();
  if (engine::Text* text = _trophiesAmountText.Get()) text->setText("-" + std::to_string(arena ? arena->LoseAmount : 0));
  if (engine::CanvasGroup* line = _trophiesPanel.Get()) LevelPanelTweens::FadeIn(*line, 0.72f);
  if (engine::CanvasGroup* line = _rewardPanel.Get()) LevelPanelTweens::FadeIn(*line, 0.52f);
  ShowButtons();
}

void LevelLosePanel::ShowButtons() {
  Quorvane::GameData* data = _localDB ? _localDB->GameData() : nullptr;
  const ArenaProps* arena = BattleProperties::CurrentArenaProps.get();
  // With 3 arenas the indexes 0 to 2 pass, while -1 or 3 end in the error. The button still
  // appears then, so the player can go home.
  if (!data || !arena || data->CurrentArenaIndex < 0 ||
      data->CurrentArenaIndex >= static_cast<int>(data->Arenas.size())) {
    engine::Log::Error("[LevelLosePanel] No arena to take the loss from; nothing is saved");
  } else {
    // A lost first match leaves the tutorial to be played again, and coins and gems untouched.
    SerializableArena& record = data->Arenas[static_cast<size_t>(data->CurrentArenaIndex)];
    // The cast comes before the minus, so the negation is done in a wide signed type.
    if (!record.IsRewardsShown) CurrencyManager::AddTo(record.Trophies, -static_cast<long long>(arena->LoseAmount));
    _settled = _localDB->SaveGameData();
    if (!_settled) engine::Log::Error("[LevelLosePanel] The result could not be saved");
  }
  if (engine::RectTransform* button = _homeButton.Get()) LevelPanelTweens::PopButton(*button, kButtonPause);
}

void LevelLosePanel::Continue() {
  // This panel goes with its scene, so the flags for the menu are set before the load.
  MenuProperties::IsComeBackFromWinPanel = false;
  MenuProperties::IsComeBackFromLosePanel = true;
  MenuProperties::CanShowProgressBar = true;
  world().LoadScene(Constants::MenuScene);
}

}  // namespace Quorvane
