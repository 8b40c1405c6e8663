#pragma once
#include <vector>

#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"
#include "engine/ui/ui_event.h"

namespace engine {
template <class T>
class Broker;
}

namespace Quorvane {

namespace Events {
struct UnitCreateEvent;
struct UnitDestroyEvent;
}  // namespace Events

// The live map units of each side in order of placement, kept only by the unit messages.
class MapUnitsManager : public engine::Component,
                        public engine::Injectable,
                        public engine::IStartable,
                        public engine::IDisposable {
 public:
  // Raised with the list index of a removed unit.
  engine::UiEvent<int> PlayerUnitRemove;
  engine::UiEvent<int> AiUnitRemove;
  // The listed units' objects, in step with the unit lists.
  TransformList AIUnitsTransforms;
  TransformList PlayerUnitsTransforms;

  MapUnitsManager();

  const std::vector<UnitHandle>& AiUnits() const { return _aiUnits; }
  const std::vector<UnitHandle>& PlayerUnits() const { return _playerUnits; }

  void Construct(const engine::Resolver& resolver) override;
  // Both the scope and the world call it; it subscribes once.
  void Start() override;
  void Dispose() override;
  void OnDestroy() override { Dispose(); }

  void OnUnitCreate(const Events::UnitCreateEvent& e);
  void OnUnitDestroy(const Events::UnitDestroyEvent& e);

 private:
  engine::Broker<Events::UnitCreateEvent>* _unitCreateSubscriber = nullptr;
  engine::Broker<Events::UnitDestroyEvent>* _unitDestroySubscriber = nullptr;
  std::vector<UnitHandle> _aiUnits;
  std::vector<UnitHandle> _playerUnits;
  engine::DisposableBag _subscription;
  bool _started = false;
};

}  // namespace Quorvane
