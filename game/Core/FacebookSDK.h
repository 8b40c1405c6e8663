#pragma once
#include "Core/ProcessService.h"
#include "engine/core/component.h"

namespace Quorvane {

// Starts the social-network SDK and reports app activations at start and on every resume.
class FacebookSDK : public engine::Component, public ProcessService<FacebookSDK> {
 public:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override { ReleaseInstance(*this); }
};

}  // namespace Quorvane
