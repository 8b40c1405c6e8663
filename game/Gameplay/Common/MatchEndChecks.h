#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Core/GameData.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"

namespace engine {
class World;
}

namespace Quorvane {

struct ArenaProps;

// Development builds only: what every match end must leave true, checked once the end panel has
// settled the match. Each broken rule is logged as an error (the soak fails on it); a settled match
// is logged as "[MatchEndChecks] Match settled: won" or "... lost".
class MatchEndChecks : public engine::Component, public engine::Injectable {
 public:
  // Scaled seconds after the result by which the end panel must have settled.
  static constexpr float kSettleLimit = 10;

  int MatchesChecked() const { return _checked; }

  // The saved file as it is on disk; nothing when it cannot be read.
  static std::optional<GameData> ReadSaved(engine::World& world);
  // The one settlement a match makes, from the record saved before it and the arena played.
  static GameData Settled(const GameData& before, const ArenaProps& arena, bool won);
  // The rules about the battle itself: every pooled unit and structure is in its pool or on the
  // map, no bar lacks a live target, nothing is at a NaN position or fill, the clock runs at 1, and
  // no count is below zero. Each broken rule in words.
  static std::vector<std::string> CheckBattle(engine::World& world);

  void Construct(const engine::Resolver& resolver) override;
  void OnDestroy() override;

 private:
  void OnStart();
  void OnEnd(bool won);
  engine::Task<> CheckWhenSettledAsync(bool won, engine::CancellationToken token);
  bool PanelSettled(bool won) const;
  void Report(const std::vector<std::string>& broken) const;

  engine::DisposableBag _subscriptions;
  engine::CancellationSource _cts;
  std::optional<GameData> _before;
  std::optional<GameData> _after;
  bool _ended = false;
  int _checked = 0;
};

}  // namespace Quorvane
