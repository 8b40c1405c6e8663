#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine::testing {

// A world for tests: fixed-step clock, scripted input, captured log, a temporary data folder,
// recorded links, and files written inline (a save is on disk when it returns; see FileWriter).
class Harness {
 public:
  explicit Harness(double step = 1.0 / 64);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  World& world() { return *world_; }
  Input& input() { return *input_; }
  LogCapture& log() { return *log_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::vector<std::string>& openedUrls() const { return urls_; }

  void Step(int frames = 1);
  // Steps until pred holds or maxFrames pass; whether it held.
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 100000);
  // Frames the clock needs for the given seconds.
  int FramesFor(double seconds) const;

  // Presses and releases the primary pointer at a screen point, a frame each.
  void Tap(Vector2 screen);

 private:
  std::unique_ptr<LogCapture> log_;
  std::filesystem::path dataDir_;
  std::vector<std::string> urls_;
  std::unique_ptr<World> world_;
  Input* input_ = nullptr;
  double step_;
};

}  // namespace engine::testing
