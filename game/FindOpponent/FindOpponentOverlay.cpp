/*
 * Runs the search screen from map request to match start. Start fills the badges, asks the builder
 * for the map and launches WatchMapLoadAsync, which looks for a failed load. A completed bake
 * arrives through the broker and launches WaitAndCloseOverlayAsync, which reveals the opponent,
 * closes the overlay and publishes GameStartEvent. Problems found on either path end in
 * CannotStart, which refunds the fee and returns to the menu. The flags _revealing, _cannotStart
 * and _started keep these paths from overlapping.
 */
#include "FindOpponent/FindOpponentOverlay.h"

#include <cmath>

#include "Core/AudioManager.h"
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
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

// Each dependency may be missing, so later uses check for null. Without the bake broker no reveal
// is triggered from here.
void FindOpponentOverlay::Construct(const engine::Resolver& resolver) {
  _battleSceneBuilder = resolver.TryResolve<BattleSceneBuilder>();
  _gameStartPublisher = resolver.TryResolve<engine::Broker<GameStartEvent>>();
  if (auto* bake = resolver.TryResolve<engine::Broker<MapBakeCompleteEvent>>())
    _subscription.Add(bake->Subscribe([this](const MapBakeCompleteEvent& e) { OnMapBakeComplete(e); }));
}

namespace {

// One entry drawn uniformly; the fallback for an empty list.
template <class T>
T Pick(const std::vector<T>& list, engine::Random& random, T fallback) {
  // Checked before drawing, as an empty list has no valid index and this way uses up no random
  // number.
  if (list.empty()) return fallback;
  return list[static_cast<size_t>(random.Range(0, static_cast<int>(list.size())))];
}

}  // namespace

void FindOpponentOverlay::Start() {
  if (engine::CanvasGroup* cv = EntryFeeCV.Get()) cv->setAlpha(0);
  if (engine::Text* fee = EntryFeeText.Get()) fee->setText("-" + std::to_string(BattleProperties::EntryFee));
  // The badge shows the brain of this match (the tutorial's in the first match).
  BattleSceneBuilder* builder = _battleSceneBuilder.Get();
  // The builder's brain wins; BattleProperties supplies one when the builder is gone or has none.
  const AIBrain* brain = builder && builder->Brain ? builder->Brain.get() : BattleProperties::AIBrain.get();
  engine::Random& random = world().random();
  std::string icon = brain ? Pick<std::string>(brain->ProfileIcons, random, "crown") : "crown";
  SelectedSprite = world().Service<engine::SpriteLibrary>().Get(icon);
  SelectedName = brain ? Pick<std::string>(brain->Name, random, brain->Id) : std::string();
  SelectedLevelText = brain ? Pick<int>(brain->LevelsText, random, 0) : 0;
  // Filled now but hidden until the reveal.
  if (OpponentPanel* ai = AIPanel.Get()) {
    ai->Init(SelectedSprite, SelectedName, SelectedLevelText);
    ai->gameObject().SetActive(false);
  }
  LocalDB* db = LocalDB::Instance;
  GameData* data = db ? db->GameData() : nullptr;
  // Trophies take the place of the level here; a count of 0 leaves the level labels untouched.
  if (OpponentPanel* player = PlayerPanel.Get()) player->Init(_playerSprite, "You", data ? data->TotalTrophies : 0);
  if (builder) {
    builder->CreateMapAsync();
    WatchMapLoadAsync().TiedTo(*this).Forget();
  }
}

engine::Task<> FindOpponentOverlay::WatchMapLoadAsync() {
  // A refused map never bakes, so its failure is looked for here.
  co_await engine::WaitUntil([this] {
    // Looked up on each check, since the builder may be destroyed during the wait; that also ends
    // it.
    BattleSceneBuilder* builder = _battleSceneBuilder.Get();
    return _revealing || _cannotStart || !builder || builder->MapFailed();
  });
  BattleSceneBuilder* builder = _battleSceneBuilder.Get();
  // The wait can end for several reasons, and only a failed map with no reveal under way is a
  // failure here.
  if (builder && builder->MapFailed() && !_revealing) CannotStart(builder->StartProblem());
}

void FindOpponentOverlay::CannotStart(const std::string& problem) {
  // Lets the failure run once and not after the match has started, so the fee is refunded a single
  // time.
  if (_cannotStart || _started) return;
  _cannotStart = true;
  engine::Log::Error("[FindOpponentOverlay] The match could not start: {0}", problem);
  if (engine::Text* title = _titleText.Get()) title->setText(kCannotStartTitle);
  if (engine::CanvasGroup* cv = EntryFeeCV.Get()) cv->setAlpha(0);
  if (CurrencyManager* currency = CurrencyManager::Instance) currency->RefundCoins(BattleProperties::EntryFee);
  // Cleared after the refund has read it, so the same fee can't be paid back again.
  BattleProperties::EntryFee = 0;
  ReturnToMenuAsync().TiedTo(*this).Forget();
}

engine::Task<> FindOpponentOverlay::ReturnToMenuAsync() {
  co_await engine::Delay(kCannotStartTime);
  world().LoadScene(Constants::MenuScene);
}

void FindOpponentOverlay::Update() {
  engine::RectTransform* image = SearchingImage.Get();
  engine::RectTransform* centre = _centerPoint.Get();
  if (!image || !centre) return;
  // The angle advances by elapsed time, so speed doesn't depend on frame rate. With the default
  // offset and radius, angle 0 puts the image 150 to the right of the centre point.
  _angle += world().time().deltaTime() * _rotationSpeed;
  image->setAnchoredPosition(centre->anchoredPosition() + _orbitOffset +
                             engine::Vector2(std::cos(_angle), std::sin(_angle)) * _circleRadius);
}

// The bake handler captures this object, so it must be unsubscribed before the object goes away.
void FindOpponentOverlay::OnDestroy() { _subscription.Dispose(); }

void FindOpponentOverlay::OnMapBakeComplete(const MapBakeCompleteEvent&) {
  // A second bake of the same battle does not start the match again.
  if (_revealing || _cannotStart) return;
  if (BattleSceneBuilder* builder = _battleSceneBuilder.Get())
    if (std::string problem = builder->StartProblem(); !problem.empty()) return CannotStart(problem);
  // Set before the task starts: it blocks a second bake and ends the wait in WatchMapLoadAsync.
  _revealing = true;
  WaitAndCloseOverlayAsync().TiedTo(*this).Forget();
}

engine::Task<> FindOpponentOverlay::WaitAndCloseOverlayAsync() {
  co_await engine::Delay(_minWaitTime);
  // The headquarters are made just after the bake; by now a missing one has been reported.
  if (BattleSceneBuilder* builder = _battleSceneBuilder.Get())
    if (std::string problem = builder->StartProblem(); !problem.empty()) {
      // The reveal is called off. CannotStart then sets _cannotStart, which still turns away any
      // later bake.
      _revealing = false;
      CannotStart(problem);
      co_return;
    }
  if (engine::Object* search = SearchPanel.Get()) search->SetActive(false);
  if (OpponentPanel* ai = AIPanel.Get()) ai->gameObject().SetActive(true);
  if (engine::Text* title = _titleText.Get()) title->setText(kFoundTitle);
  if (AudioManager* audio = AudioManager::Instance) audio->PlayOneShot(OpponentFoundFx, 1);
  // With no fee the group keeps the alpha of 0 set in Start.
  if (engine::CanvasGroup* cv = EntryFeeCV.Get(); cv && BattleProperties::EntryFee > 0) {
    // The tween callbacks hold a handle, not the raw pointer, so they can tell when the group is
    // gone; the getter then reports the end value 1.
    engine::Handle<engine::CanvasGroup> group(cv);
    engine::TweenManager::Of(world())
        .To([group] { return group ? group->alpha() : 1.0f; },
            [group](float a) {
              if (auto* g = group.Get()) g->setAlpha(a);
            },
            1, kFeeFadeSeconds)
        .SetLink(cv->gameObject());
  }
  co_await engine::Delay(_showAITime);
  // Set before the event goes out, so its subscribers find HasStartedGame true and CannotStart no
  // longer acts.
  _started = true;
  // Closed first, so the match begins on a clear screen.
  gameObject().SetActive(false);
  if (_gameStartPublisher) _gameStartPublisher->Publish(GameStartEvent{});
  if (AudioManager* audio = AudioManager::Instance) audio->PlayMusic(kBattleMusicVolume);
}

}  // namespace Quorvane
