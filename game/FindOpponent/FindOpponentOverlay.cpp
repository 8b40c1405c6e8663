#include "FindOpponent/FindOpponentOverlay.h"

#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Currency/CurrencyManager.h"
#include "FindOpponent/OpponentPanel.h"
#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/BattleSceneBuilder.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/ui/text.h"

namespace Quorvane {

void FindOpponentOverlay::Construct(const engine::Resolver& resolver) {
  _battleSceneBuilder = resolver.TryResolve<BattleSceneBuilder>();
  _gameStartPublisher = resolver.TryResolve<engine::Broker<GameStartEvent>>();
  if (auto* bake = resolver.TryResolve<engine::Broker<MapBakeCompleteEvent>>())
    _subscription.Add(bake->Subscribe([this](const MapBakeCompleteEvent& e) { OnMapBakeComplete(e); }));
}

void FindOpponentOverlay::Start() {
  if (engine::Text* fee = EntryFeeText.Get()) {
    fee->setText("-" + std::to_string(BattleProperties::EntryFee));
    fee->setAlpha(0);
  }
  BattleSceneBuilder* builder = _battleSceneBuilder.Get();
  const AIBrain* brain = builder && builder->Brain ? builder->Brain.get() : BattleProperties::AIBrain.get();
  SelectedName = brain ? brain->DisplayName : std::string();
  SelectedLevelText = brain ? brain->Level : 0;
  if (OpponentPanel* ai = AIPanel.Get()) {
    ai->Init(SelectedName, SelectedLevelText);
    ai->gameObject().SetActive(false);
  }
  LocalDB* db = LocalDB::Instance;
  GameData* data = db ? db->GameData() : nullptr;
  if (OpponentPanel* player = PlayerPanel.Get()) player->Init("You", data ? data->TotalTrophies : 0);
  if (builder) {
    builder->CreateMapAsync();
    WatchMapLoadAsync().TiedTo(*this).Forget();
  }
}

engine::Task<> FindOpponentOverlay::WatchMapLoadAsync() {
  // A refused map never bakes, so its failure is looked for here.
  co_await engine::WaitUntil([this] {
    BattleSceneBuilder* builder = _battleSceneBuilder.Get();
    return _revealing || _cannotStart || !builder || builder->MapFailed();
  });
  BattleSceneBuilder* builder = _battleSceneBuilder.Get();
  if (builder && builder->MapFailed() && !_revealing) CannotStart(builder->StartProblem());
}

void FindOpponentOverlay::CannotStart(const std::string& problem) {
  if (_cannotStart || _started) return;
  _cannotStart = true;
  engine::Log::Error("[FindOpponentOverlay] The match could not start: {0}", problem);
  if (engine::Text* title = _titleText.Get()) title->setText(kCannotStartTitle);
  if (engine::Text* fee = EntryFeeText.Get()) fee->setAlpha(0);
  if (CurrencyManager* currency = CurrencyManager::Instance) currency->RefundCoins(BattleProperties::EntryFee);
  BattleProperties::EntryFee = 0;
  ReturnToMenuAsync().TiedTo(*this).Forget();
}

engine::Task<> FindOpponentOverlay::ReturnToMenuAsync() {
  co_await engine::Delay(kCannotStartTime);
  world().LoadScene(Constants::MenuScene);
}

void FindOpponentOverlay::OnDestroy() { _subscription.Dispose(); }

void FindOpponentOverlay::OnMapBakeComplete(const MapBakeCompleteEvent&) {
  // A second bake of the same battle does not start the match again.
  if (_revealing || _cannotStart) return;
  if (BattleSceneBuilder* builder = _battleSceneBuilder.Get())
    if (std::string problem = builder->StartProblem(); !problem.empty()) return CannotStart(problem);
  _revealing = true;
  WaitAndCloseOverlayAsync().TiedTo(*this).Forget();
}

engine::Task<> FindOpponentOverlay::WaitAndCloseOverlayAsync() {
  co_await engine::Delay(_minWaitTime);
  // The headquarters are made just after the bake; by now a missing one has been reported.
  if (BattleSceneBuilder* builder = _battleSceneBuilder.Get())
    if (std::string problem = builder->StartProblem(); !problem.empty()) {
      _revealing = false;
      CannotStart(problem);
      co_return;
    }
  if (engine::Object* search = SearchPanel.Get()) search->SetActive(false);
  if (OpponentPanel* ai = AIPanel.Get()) ai->gameObject().SetActive(true);
  if (engine::Text* title = _titleText.Get()) title->setText(kFoundTitle);
  if (engine::Text* fee = EntryFeeText.Get(); fee && BattleProperties::EntryFee > 0) fee->setAlpha(1);
  co_await engine::Delay(_showAITime);
  _started = true;
  // Closed first, so the match begins on a clear screen.
  gameObject().SetActive(false);
  if (_gameStartPublisher) _gameStartPublisher->Publish(GameStartEvent{});
}

}  // namespace Quorvane
