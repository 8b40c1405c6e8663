#pragma once
#include <functional>

namespace engine {

class World;

// Stand-in for a social-network SDK: initialise with a completion callback and report app
// activations; nothing is sent anywhere.
class SocialSdk {
 public:
  explicit SocialSdk(World&) {}
  bool IsInitialized() const { return initialized_; }
  void Init(const std::function<void()>& onInitComplete) {
    initialized_ = true;
    ++initCount_;
    if (onInitComplete) onInitComplete();
  }
  void ActivateApp() { ++activations_; }
  int initCount() const { return initCount_; }
  int activations() const { return activations_; }

 private:
  bool initialized_ = false;
  int initCount_ = 0;
  int activations_ = 0;
};

}  // namespace engine
