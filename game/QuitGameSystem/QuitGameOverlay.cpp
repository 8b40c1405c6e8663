/*
 * Handles the answer to the leave question in a battle. A yes during a running match takes
 * trophies from the current arena, saves, and then loads the menu scene; a yes after the result
 * only hides the overlay.
 */
#include "QuitGameSystem/QuitGameOverlay.h"

#include "ArenaSystem/ArenaProps.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Currency/CurrencyManager.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/MatchState.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"

namespace Quorvane {

void QuitGameOverlay::TakeLeavePenalty() {
  LocalDB* db = LocalDB::Instance;
  GameData* data = db ? db->GameData() : nullptr;
  if (!data) {
    engine::Log::Error("[QuitGameOverlay] No save is loaded; leaving without a penalty");
    return;
  }
  // The index comes from the save, so it is checked against both ends of the list before use.
  const auto& arenas = data->Arenas;
  int index = data->CurrentArenaIndex;
  const ArenaProps* props = BattleProperties::CurrentArenaProps.get();
  // An arena whose rewards were already shown loses nothing. Otherwise a LoseAmount of 8 is
  // widened first and then added as -8.
  if (index < 0 || index >= static_cast<int>(arenas.size()) || !props)
    engine::Log::Error("[QuitGameOverlay] No current arena to take the leave penalty from");
  else if (!arenas[index].IsRewardsShown)
    CurrencyManager::AddTo(data->Arenas[index].Trophies, -static_cast<long long>(props->LoseAmount));
  db->SaveGameData();
}

void QuitGameOverlay::Construct(const engine::Resolver& resolver) { _matchState = resolver.TryResolve<MatchState>(); }

void QuitGameOverlay::OnClick_Yes() {
  // With no match state injected, the match counts as still running.
  if (_matchState && _matchState->IsOver()) {
    Hide();
    return;
  }
  TakeLeavePenalty();
  world().LoadScene(Constants::MenuScene);
}

}  // namespace Quorvane
