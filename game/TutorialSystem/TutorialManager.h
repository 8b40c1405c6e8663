#pragma once
#include "Core/ProcessService.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/messaging/subscription.h"

namespace engine {
class Transform;
}

namespace Quorvane {

class HexGraph;
class UnitCardsManager;

// The process-wide driver of the guided first run: the first-match hint with its freeze, and the
// start of the two guided upgrades in the menus.
class TutorialManager : public engine::Component, public ProcessService<TutorialManager> {
 public:
  static constexpr float kDeckHandDelay = 3.2f;
  static constexpr float kMoveDuration = 1.0f;
  static constexpr float kHoldAtTarget = 0.4f;
  static constexpr float kTargetHeight = 0.3f;

  void Awake() override { ClaimInstance(*this); }
  void OnDestroy() override;

  // Once per battle, when the map has its headquarters and has counted its tiles.
  void TryStartGameplayTutorial();
  // Called by the home tab at its creation; from is the caller, for finding the menu's pieces
  // while its scene is still being made.
  void ShowDeckUpgradeTutorial(const engine::Component& from);
  void ShowBaseUpgradeTutorial(const engine::Component& from);

  // The tile the first-match hint points at: across edge 0 of the player's headquarters tile.
  static engine::Transform* HintTarget(engine::World& world);
  // Whether the first card of the hand can be paid.
  static bool FirstCardAffordable(const UnitCardsManager& hand);

 private:
  engine::Task<> FirstMatchHint(UnitCardsManager& hand, engine::CancellationToken battle);
  engine::Task<> DeckHandAfterDelay();
  void EndBattleWatch();

  engine::CancellationSource _battle;
  engine::DisposableBag _battleSubscriptions;
  bool _gameStarted = false;
};

}  // namespace Quorvane
