/*
 * Keeps the lists of living units of both sides up to date from the create and destroy messages.
 * Construct fetches the two brokers and must run before Start, which subscribes to them; Dispose
 * ends the subscriptions. Each side has a list of unit handles and a matching list of objects, and
 * both handlers change the two together. A removal is announced by index once both lists are
 * already shorter.
 */
#include "Gameplay/Units/MapUnitsManager.h"

#include <algorithm>

#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"

namespace Quorvane {

MapUnitsManager::MapUnitsManager() {
  _aiUnits.reserve(128);
  _playerUnits.reserve(128);
}

void MapUnitsManager::Construct(const engine::Resolver& resolver) {
  _unitCreateSubscriber = resolver.Resolve<engine::Broker<Events::UnitCreateEvent>>();
  _unitDestroySubscriber = resolver.Resolve<engine::Broker<Events::UnitDestroyEvent>>();
}

void MapUnitsManager::Start() {
  // Without this guard a second call would subscribe again and each message would be handled
  // twice. The flag is not reset, so a call after Dispose does not subscribe anew.
  if (_started) return;
  _started = true;
  if (_unitCreateSubscriber)
    _unitCreateSubscriber->Subscribe([this](const Events::UnitCreateEvent& e) { OnUnitCreate(e); })
        .AddTo(_subscription);
  if (_unitDestroySubscriber)
    _unitDestroySubscriber->Subscribe([this](const Events::UnitDestroyEvent& e) { OnUnitDestroy(e); })
        .AddTo(_subscription);
}

void MapUnitsManager::Dispose() { _subscription.Dispose(); }

void MapUnitsManager::OnUnitCreate(const Events::UnitCreateEvent& e) {
  IMapUnit* unit = e.Unit.Get();
  // A unit already gone by the time the message arrives would only sit in the list as a stale entry.
  if (!unit) return;
  const bool isPlayer = unit->IsPlayer();
  auto& units = isPlayer ? _playerUnits : _aiUnits;
  // Announced twice, listed once.
  if (std::any_of(units.begin(), units.end(), [&](const UnitHandle& u) { return u.LifeOf() == e.Unit.LifeOf(); })) return;
  units.push_back(e.Unit);
  (isPlayer ? PlayerUnitsTransforms : AIUnitsTransforms).emplace_back(&unit->gameObject());
}

void MapUnitsManager::OnUnitDestroy(const Events::UnitDestroyEvent& e) {
  IMapUnit* unit = e.Unit.Get();
  // The side and the object's life are read from the unit itself, so the message has to arrive
  // while its handle still resolves.
  if (!unit) return;
  const bool isPlayer = unit->IsPlayer();
  auto& units = isPlayer ? _playerUnits : _aiUnits;
  auto& transforms = isPlayer ? PlayerUnitsTransforms : AIUnitsTransforms;
  // Matched by life: a pooled unit that comes back later is a different entry.
  auto it = std::find_if(units.begin(), units.end(), [&](const UnitHandle& u) { return u.LifeOf() == e.Unit.LifeOf(); });
  if (it == units.end()) return;
  // Taken before the erase, which invalidates the iterator. Removing the second of three units
  // reports 1, and the third unit then moves to index 1.
  const int index = static_cast<int>(it - units.begin());
  units.erase(it);
  const engine::LifeRef objectLife = unit->gameObject().Life();
  // Looked up by the object's own life rather than by index, so a wrong object is not removed if
  // the public list was changed elsewhere.
  auto t = std::find_if(transforms.begin(), transforms.end(),
                        [&](const engine::Handle<engine::Object>& o) { return o.LifeOf() == objectLife; });
  if (t != transforms.end()) transforms.erase(t);
  (isPlayer ? PlayerUnitRemove : AiUnitRemove).Invoke(index);
}

}  // namespace Quorvane
