/*
 * Reports an activation only once the SDK is initialised: at once when it is ready, otherwise from
 * the callback of Init.
 */
#include "Core/FacebookSDK.h"

#include "engine/core/log.h"
#include "engine/platform/social_sdk.h"

namespace Quorvane {

void FacebookSDK::Awake() {
  // An instance that cannot claim the process-wide slot stops here, so it does not report the
  // start again.
  if (!ClaimInstance(*this)) return;
  auto& sdk = world().Service<engine::SocialSdk>();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    engine::Log::Info("[Facebook SDK] Initialized and activated already.");
    return;
  }
  engine::SocialSdk* s = &sdk;
  sdk.Init([s] {
    s->ActivateApp();
    engine::Log::Info("[Facebook SDK] Initialized.");
  });
}

void FacebookSDK::OnApplicationPause(bool paused) {
  if (paused) return;
  auto& sdk = world().Service<engine::SocialSdk>();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    engine::SocialSdk* s = &sdk;
    sdk.Init([s] { s->ActivateApp(); });
  }
}

}  // namespace Quorvane
