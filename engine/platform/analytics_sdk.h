#pragma once
#include <functional>

namespace engine {

class World;

// Stand-in for a mobile analytics SDK: the calls the game makes at start-up, and nothing is sent
// anywhere.
class AnalyticsSdk {
 public:
  enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

  explicit AnalyticsSdk(World&) {}
  void Initialize() { ++initializeCount_; }
  // Only asked on iOS; here the answer is "not determined", delivered at once.
  void RequestTrackingAuthorization(const std::function<void(TrackingStatus)>& listener) {
    ++authorizationRequests_;
    if (listener) listener(TrackingStatus::NotDetermined);
  }
  bool isInitialized() const { return initializeCount_ > 0; }
  int initializeCount() const { return initializeCount_; }
  int authorizationRequests() const { return authorizationRequests_; }

 private:
  int initializeCount_ = 0;
  int authorizationRequests_ = 0;
};

}  // namespace engine
