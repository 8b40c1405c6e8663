#pragma once
#include "engine/messaging/subscription.h"

namespace engine {
class Resolver;
}

namespace Quorvane {

// Where the battle's match stands, for every component that starts, ends or settles it. The first
// match-end message decides the match for good: a later GameWonEvent or GameLostEvent, or a
// GameStartEvent after the end, must change nothing.
class MatchState {
 public:
  enum class Outcome { None, Won, Lost };

  // Listens to the battle's match-end messages; made when the scope is built, before the
  // components subscribe, so it has heard the deciding message before any of them.
  explicit MatchState(const engine::Resolver& resolver);

  bool IsOver() const { return _outcome != Outcome::None; }
  Outcome Result() const { return _outcome; }

  // Records the outcome unless the match is already decided.
  void Decide(Outcome outcome);
  // True once per match, for the end screen of the decided outcome; false for any other caller.
  bool ClaimEndScreen(Outcome outcome);

 private:
  engine::DisposableBag _subscriptions;
  Outcome _outcome = Outcome::None;
  bool _endScreenClaimed = false;
};

}  // namespace Quorvane
