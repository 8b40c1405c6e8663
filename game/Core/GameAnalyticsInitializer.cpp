/*
 * Initialises the analytics service within Start, except on iOS, where it happens in the callback
 * of the tracking request and so waits for an answer.
 */
#include "Core/GameAnalyticsInitializer.h"

#include "engine/core/world.h"
#include "engine/platform/analytics_sdk.h"

namespace Quorvane {

void GameAnalyticsInitializer::Start() {
  auto& sdk = world().Service<engine::AnalyticsSdk>();
  if (world().application().IsIOS()) {
    // Every answer leads to the same start.
    engine::AnalyticsSdk* s = &sdk;
    sdk.RequestTrackingAuthorization([s](engine::AnalyticsSdk::TrackingStatus) { s->Initialize(); });
  } else {
    sdk.Initialize();
  }
}

}  // namespace Quorvane
