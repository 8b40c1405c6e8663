#pragma once
#include <cstdint>

namespace engine {

// Frame clock. A fixed step (tests and headless runs) replaces the measured frame time.
class Time {
 public:
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int64_t frameCount() const { return frameCount_; }

  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // 0 means measured time.
  double fixedStep() const { return fixedStep_; }
  void setFixedStep(double seconds) { fixedStep_ = seconds; }

  // Starts a new frame; measuredSeconds is ignored under a fixed step.
  void BeginFrame(double measuredSeconds);

 private:
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0;
  float timeScale_ = 1;
  int64_t frameCount_ = 0;
  int targetFrameRate_ = 60;
  double fixedStep_ = 0;
};

}  // namespace engine
