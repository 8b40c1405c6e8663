/*
 * Gives units their targets by running two passes a tick, the player's units against the AI's and
 * then the reverse. Within a pass a walking attacker may first try a ray straight ahead; failing
 * that, it gets the nearest enemy from one of two indexes, which are cleared when the pass starts
 * and built on first use. Handing over a target can end a unit's life and shorten the lists, so
 * units are looked up again through handles or by index after such a call. Construct has to come
 * before Start, which subscribes through the brokers it resolved; after a win or loss event Tick
 * does nothing.
 */
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"

#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Units/MapUnitsManager.h"
#include "Gameplay/Units/StructureUnit.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/physics/physics.h"

namespace Quorvane {

namespace {

void Trace(const IMapUnit& unit, const char* text) {
  if (unit.CanShowLogs()) engine::Log::Info("{0}{1}", unit.gameObject().name(), text);
}

// Buildings that never shoot are left out of the debug picture.
bool ShowsAsAttacker(const IMapUnit& unit) {
  // A null cast means the unit is no building, and such a unit is shown.
  const auto* structure = dynamic_cast<const StructureUnit*>(&unit);
  return !structure || structure->StructureUnitProps().CanShoot;
}

}  // namespace

void TargetFindingManager::Construct(const engine::Resolver& resolver) {
  _mapUnitsManager = resolver.Resolve<MapUnitsManager>();
  _gameWonEventSubscriber = resolver.Resolve<engine::Broker<GameWonEvent>>();
  _gameLostEventSubscriber = resolver.Resolve<engine::Broker<GameLostEvent>>();
}

void TargetFindingManager::Start() {
  if (_started) return;
  _started = true;
  if (_gameWonEventSubscriber)
    _gameWonEventSubscriber->Subscribe([this](const GameWonEvent&) { OnGameWon(); }).AddTo(_subscription);
  if (_gameLostEventSubscriber)
    _gameLostEventSubscriber->Subscribe([this](const GameLostEvent&) { OnGameLost(); }).AddTo(_subscription);
}

void TargetFindingManager::Dispose() { _subscription.Dispose(); }

void TargetFindingManager::Tick() {
  if (_isGameEnd || !_mapUnitsManager) return;
  const auto& player = _mapUnitsManager->PlayerUnits();
  const auto& ai = _mapUnitsManager->AiUnits();
  // With one side empty the tick ends here, ahead of the debug fill as well.
  if (player.empty() || ai.empty()) return;
  ProcessTargetFinding(player, ai, engine::Vector3::Forward(), ~_playerUnitLayer);
  ProcessTargetFinding(ai, player, engine::Vector3::Back(), ~_aiUnitLayer);
  if (ShowAllTargetsDebugging) FillWhoIsTargetingMe();
}

void TargetFindingManager::ProcessTargetFinding(const std::vector<UnitHandle>& attackers,
                                                const std::vector<UnitHandle>& targets,
                                                engine::Vector3 rayDirection, engine::LayerMask mask) {
  // An index recognises its list by length alone, and its positions date from when it was built.
  // With 12 units on each side, the second pass would otherwise take the first pass's index for
  // its own and aim the AI's units at each other.
  _nearest.Clear();
  _nearestStructure.Clear();
  // The lists may shrink while a pass runs (a unit dying on a hit), so the count is read each step.
  for (size_t index = 0; index < attackers.size(); ++index) {
    IMapUnit* attacker = attackers[index].Get();
    if (!attacker) continue;
    if (ShowAttackerName) engine::Log::Error("{0}", attacker->gameObject().name());
    Trace(*attacker, " is in target finding manager still.");
    if (attacker->ShouldSkipInTargetFindingManager()) {
      Trace(*attacker, " is in ShouldSkipInTargetFindingManager");
      continue;
    }
    // Buildings and attackers limited to buildings go straight to the nearest search; a ray could
    // hand the latter a walking unit.
    if (!attacker->IsStructure() && !attacker->CanAttackToOnlyStructures()) {
      // A unit that still holds its ray target is passed over whole: no new search, and no rest
      // started.
      if (attacker->HasRaycastTarget()) continue;
      if (TryRaycast(*attacker, rayDirection, mask)) continue;
    }
    // The ray's target may have ended this unit's life (a hit passed on), so look again.
    attacker = attackers.size() > index ? attackers[index].Get() : nullptr;
    // Null when the list now ends before this index, or when the handle no longer finds its unit.
    if (!attacker) continue;
    FindNearest(*attacker, targets);
    // The flag goes up before the async call, so that setting it cannot overwrite what that call
    // does to it.
    attacker->SetShouldSkipInTargetFindingManager(true);
    attacker->SetAvailableForTargetAssignmentAsync();
  }
}

// True only when the attacker itself reports the ray's target as found. A hit may be handed over
// and still give false; FindNearest then follows in the same pass and may replace it.
bool TargetFindingManager::TryRaycast(IMapUnit& attacker, engine::Vector3 rayDirection, engine::LayerMask mask) {
  if (attacker.IsFoundTargetRightAfterSpawn()) return false;
  Trace(attacker, " tries to find a target with Raycast!");
  const engine::Vector3 at = attacker.Transform().position();
  // Only x and z come from the attacker. Standing at height 0 or at 3, it casts from 1.05 either
  // way.
  const engine::Vector3 origin{at.x, kRayHeight, at.z};
  engine::RaycastHit hit;
  auto& physics = world().Service<engine::Physics>();
  if (!physics.Raycast(origin, rayDirection, hit, kRayLength, mask) || !hit.collider) return false;
  engine::Object& hitObject = hit.collider->gameObject();
  if (hitObject.isDestroying()) return false;
  IMapUnit* hitUnit = hitObject.GetComponent<IMapUnit>();
  // Its own side ahead is no target, whatever layers the mask lets through.
  if (!hitUnit || hitUnit->IsPlayer() == attacker.IsPlayer()) return false;
  attacker.SetTargetUnit(UnitHandle(hitUnit), true);
  // Set whatever the answer below is; while it stays set, later passes skip this unit before
  // casting again.
  attacker.SetHasRaycastTarget(true);
  if (attacker.CanShowLogs())
    engine::Log::Info("{0} has set target({1}) from Raycast!", attacker.gameObject().name(), hitUnit->gameObject().name());
  return attacker.HasFoundRaycastTargetInSetTarget();
}

// The buildings-only index is separate because a rank means something only in the index that gave
// it. It is built only if an attacker limited to buildings asks for it.
NearestTargetIndex& TargetFindingManager::IndexFor(const std::vector<UnitHandle>& targets, bool onlyStructures) {
  NearestTargetIndex& index = onlyStructures ? _nearestStructure : _nearest;
  // Built once a pass, and again when a unit left the list during it.
  if (!index.IsBuiltFor(targets)) index.Build(targets, onlyStructures);
  return index;
}

// Candidates lying 9, 5, 7 and 3 away in list order are handed over as 9, 5, 3; the 7 is skipped
// and the 3 remains as the target.
void TargetFindingManager::FindNearest(IMapUnit& attacker, const std::vector<UnitHandle>& targets) {
  Trace(attacker, " will now start searching all targets in here.");
  NearestTargetIndex& index = IndexFor(targets, attacker.CanAttackToOnlyStructures());
  index.NearerInTurn(attacker.Transform().position(), _nearerInTurn);
  // Handed over as each nearer one turns up in list order, so a walking unit re-aims in turn; a
  // candidate that is no nearer than the best so far would hand over the same one again.
  if (index.StartsWithNone(_nearerInTurn)) {
    attacker.SetTargetUnit(UnitHandle(), false);
    if (!attacker.IsAlive()) return;
  }
  for (uint32_t rank : _nearerInTurn) {
    // Ranks refer to the index's own list of handles, so a target list that shrinks during this
    // call does not shift them. The rebuild waits until the next attacker asks for an index.
    attacker.SetTargetUnit(index.Unit(rank), false);
    if (!attacker.IsAlive()) return;
  }
  if (!attacker.CanShowLogs()) return;
  // The last rank is the nearest. Its handle is read afresh, since the unit may have gone during
  // the hand-overs.
  if (IMapUnit* found = _nearerInTurn.empty() ? nullptr : index.Unit(_nearerInTurn.back()).Get())
    engine::Log::Info("{0} found a target {1}!", attacker.gameObject().name(), found->gameObject().name());
  else
    engine::Log::Info("{0} could not find a target, nearest target is null!", attacker.gameObject().name());
}

// Clears the lists of both sides in a round of its own before adding anything; clearing while
// adding would wipe entries written for units that come later.
void TargetFindingManager::FillWhoIsTargetingMe() {
  const auto& player = _mapUnitsManager->PlayerUnits();
  const auto& ai = _mapUnitsManager->AiUnits();
  for (const auto* side : {&player, &ai})
    for (const UnitHandle& u : *side)
      if (IMapUnit* unit = u.Get()) unit->SetWhoIsTargetingMe({});
  for (const auto* side : {&player, &ai}) {
    for (const UnitHandle& u : *side) {
      IMapUnit* unit = u.Get();
      if (!unit || !ShowsAsAttacker(*unit)) continue;
      IMapUnit* target = unit->Target().Get();
      if (!target || !target->CanShowLogs()) continue;
      // The list is copied, extended and set back, so attackers of one target add up: the first
      // leaves one entry, the second two.
      TransformList list = target->WhoIsTargetingMe();
      list.emplace_back(&unit->gameObject());
      target->SetWhoIsTargetingMe(std::move(list));
    }
  }
}

}  // namespace Quorvane
