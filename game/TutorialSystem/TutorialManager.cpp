/*
 * Runs the frozen first-match hint and opens the two guided menu steps. For each battle,
 * TryStartGameplayTutorial drops the previous watch, checks the save, subscribes to the start and
 * end of the match and launches FirstMatchHint. That task waits for the start and an affordable
 * first card, then freezes time and shows the hand. A win, a loss or the destruction of this
 * component cancels it through _battle. The menu steps do not use that token.
 */
#include "TutorialSystem/TutorialManager.h"

#include "Core/LocalDB.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/InputModule/CameraDragController.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "Gameplay/Units/BaseUnit.h"
#include "GameplaySettingsSystem/GameplaySettingsPopup.h"
#include "Menu/Common/SceneLookup.h"
#include "Menu/TabNavigatorPanel.h"
#include "TutorialSystem/GameplayTutorialPanel.h"
#include "TutorialSystem/TutorialButtonController.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/messaging/global_brokers.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {

const GameData* Data() { return LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr; }

// Lifts the first match's freeze when the hint's task goes, however it goes: the stage ended,
// the battle ended or the battle scene was left.
struct FreezeGuard {
  engine::Handle<TutorialManager> owner;
  // Set only once time has been stopped, so a task cancelled during its first wait leaves the time
  // scale alone.
  bool frozen = false;
  ~FreezeGuard() {
    if (frozen)
      if (TutorialManager* m = owner.Get()) m->world().time().setTimeScale(1);
  }
};

void Show(engine::RectTransform* rect) {
  if (rect) rect->gameObject().SetActive(true);
}

}  // namespace

void TutorialManager::OnDestroy() {
  EndBattleWatch();
  ReleaseInstance(*this);
}

// Also called from the win and loss handlers, so the subscriptions are disposed while one of them
// is being delivered.
void TutorialManager::EndBattleWatch() {
  _battle.Cancel();
  _battleSubscriptions.Dispose();
}

// An empty hand or a missing first card counts as not affordable, so the hint keeps waiting while
// cards are dealt.
bool TutorialManager::FirstCardAffordable(const UnitCardsManager& hand) {
  const auto& cards = hand.UnitCards();
  const UnitCard* first = cards.empty() ? nullptr : cards.front().Get();
  return first && first->DoesHaveEnoughResource;
}

// Bases that are not the player's, have no tile, or have no neighbour on edge 0 are passed over.
// The loop does not stop at a hit, so with several suitable bases the last one decides. The result
// is null when none fits.
engine::Transform* TutorialManager::HintTarget(engine::World& world) {
  HexGraph* graph = world.FindObjectOfType<HexGraph>(true);
  if (!graph) return nullptr;
  engine::Transform* target = nullptr;
  for (BaseUnit* base : world.FindObjectsOfType<BaseUnit>(true)) {
    if (!base->IsPlayer()) continue;
    HexNodeBehaviour* tile = base->PlacedHexNode().Get();
    const NullableInt* edge0 = tile ? &tile->NeighboursIds[0] : nullptr;
    if (!edge0 || !edge0->HasValue) continue;
    auto it = graph->AllNodesDict.find(edge0->Value);
    if (it != graph->AllNodesDict.end() && it->second) target = &it->second->transform();
  }
  return target;
}

void TutorialManager::TryStartGameplayTutorial() {
  EndBattleWatch();
  auto* camera = world().FindObjectOfType<CameraDragController>(true);
  const GameData* data = Data();
  // A missing save is treated like a finished tutorial: the camera may be dragged and no hint
  // starts.
  if (!data || data->IsGameplayTutorialCompleted) {
    if (camera) camera->CanDrag = true;
    return;
  }
  if (camera) camera->CanDrag = false;
  UnitCardsManager* hand = world().FindObjectOfType<UnitCardsManager>(true);
  if (!hand) {
    engine::Log::Error("[TutorialManager] The battle has no hand; the first-match hint does not start");
    return;
  }
  // The freeze waits for the match to start, and the wait goes with the battle's end.
  _battle = engine::CancellationSource{};
  // Cleared before subscribing; a value left from an earlier battle would let the freeze begin
  // before this match has started.
  _gameStarted = false;
  // This is the only place that sets the flag, so without the broker the hint waits until it is
  // cancelled.
  if (auto* started = engine::GlobalBrokers::Get<GameStartEvent>())
    started->Subscribe([this](const GameStartEvent&) { _gameStarted = true; }).AddTo(_battleSubscriptions);
  if (auto* won = engine::GlobalBrokers::Get<GameWonEvent>())
    won->Subscribe([this](const GameWonEvent&) { EndBattleWatch(); }).AddTo(_battleSubscriptions);
  if (auto* lost = engine::GlobalBrokers::Get<GameLostEvent>())
    lost->Subscribe([this](const GameLostEvent&) { EndBattleWatch(); }).AddTo(_battleSubscriptions);
  FirstMatchHint(*hand, _battle.Token()).Forget();
}

engine::Task<> TutorialManager::FirstMatchHint(UnitCardsManager& hand, engine::CancellationToken battle) {
  FreezeGuard guard{*this};
  // The hand can be destroyed during the wait. The handle then turns empty and the loop goes on
  // waiting for cancellation instead of reading a dead object.
  engine::Handle<UnitCardsManager> handle(hand);
  // Polled frame by frame: a closure with captures inside a co_await is destroyed twice when the
  // task is cancelled while it waits.
  while (!(_gameStarted && handle && FirstCardAffordable(*handle))) co_await engine::NextFrame(battle);

  // Looked up after the wait and before the freeze, so a map without a suitable tile never stops
  // time.
  engine::Transform* target = HintTarget(world());
  if (!target) {
    engine::Log::Error(
        "[TutorialManager] No tile across edge 0 of the player's headquarters tile; the first match plays without "
        "its hint");
    co_return;
  }
  // The last loop polls this value. Whoever sets a nonzero scale ends the task, and the guard then
  // writes 1, even over a 0.5.
  world().time().setTimeScale(0);
  guard.frozen = true;
  if (auto* panel = world().FindObjectOfType<GameplayTutorialPanel>(true))
    panel->ShowDrag(target, engine::Vector3{0, kTargetHeight, 0}, true, kMoveDuration, kHoldAtTarget);
  if (auto* popup = world().FindObjectOfType<GameplaySettingsPopup>(true))
    if (popup->gameObject().activeSelf()) popup->Hide();
  // Placing the tutorial's structure lifts the freeze; until then the task keeps the guard.
  while (world().time().timeScale() == 0) co_await engine::NextFrame(battle);
}

// The buttons are locked immediately, while the hand and the allowed buttons follow only after the
// delay, so the collected buttons stay disabled for those 3.2 seconds.
void TutorialManager::ShowDeckUpgradeTutorial(const engine::Component& from) {
  if (auto* buttons = SceneLookup::Find<TutorialButtonController>(from))
    buttons->DisableAllButtonsForDeckTutorial();
  DeckHandAfterDelay().Forget();
}

engine::Task<> TutorialManager::DeckHandAfterDelay() {
  // No token is passed, so the end of a battle does not stop this wait. The menu pieces are looked
  // up only afterwards, and those not found are skipped.
  co_await engine::Delay(kDeckHandDelay);
  if (auto* tabs = world().FindObjectOfType<TabNavigatorPanel>(true)) Show(tabs->DeckHandIcon());
  if (auto* buttons = world().FindObjectOfType<TutorialButtonController>(true)) buttons->EnterDeckTutorialState();
}

// Has no delay, unlike the deck step: the hand, the locks and the allowed buttons all change
// within this call.
void TutorialManager::ShowBaseUpgradeTutorial(const engine::Component& from) {
  if (auto* tabs = SceneLookup::Find<TabNavigatorPanel>(from)) Show(tabs->BaseHandIcon());
  if (auto* buttons = SceneLookup::Find<TutorialButtonController>(from)) buttons->EnterBaseTutorialState();
}

}  // namespace Quorvane
