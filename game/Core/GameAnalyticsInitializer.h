#pragma once
#include "Core/ProcessService.h"
#include "engine/core/component.h"

namespace Quorvane {

// Starts the analytics SDK once per run; on iOS after asking for tracking authorisation.
class GameAnalyticsInitializer : public engine::Component, public ProcessService<GameAnalyticsInitializer> {
 public:
  void Awake() override { ClaimInstance(*this); }
  void Start() override;
  void OnDestroy() override { ReleaseInstance(*this); }
};

}  // namespace Quorvane
