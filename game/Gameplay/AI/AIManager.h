#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"

namespace Quorvane {

class AIBrain;
class AIBrainBehaviour;
class HexGraph;
struct MapCreateEvent;

// The battle's opponent holder: the brains on offer and the live brain of this match, which it
// hands the map once the map is created.
class AIManager : public engine::Component, public engine::Injectable {
 public:
  // Set by match set-up.
  engine::Handle<AIBrainBehaviour> AIBrain;
  std::vector<std::shared_ptr<const Quorvane::AIBrain>> _aiBrainRefs;
  std::shared_ptr<const Quorvane::AIBrain> _tutorialBrain;

  const std::vector<std::shared_ptr<const Quorvane::AIBrain>>& AIBrainRefs() const { return _aiBrainRefs; }
  const std::shared_ptr<const Quorvane::AIBrain>& TutorialBrain() const { return _tutorialBrain; }
  HexGraph* Graph() const { return _hexGraph.Get(); }

  void Construct(const engine::Resolver& resolver) override;
  void OnDestroy() override;

 private:
  void OnMapCreate(const MapCreateEvent& e);

  engine::Handle<HexGraph> _hexGraph;
  engine::DisposableBag _subscription;
};

}  // namespace Quorvane
