#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"

namespace tweentest {

// A world on the 1/64 s clock, which every duration below divides evenly.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    engine::Log::SetConsole(false);
    world.time().setFixedStep(1.0 / 64);
  }
  ~TweenTest() override { engine::Log::SetConsole(true); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 64))); }

  engine::World world;
  engine::TweenManager& tweens = engine::TweenManager::Of(world);
};

// A float and its setter for tweens with nothing else to move.
struct Value {
  float v = 0;
  std::function<float()> Get() {
    return [this] { return v; };
  }
  std::function<void(float)> Set() {
    return [this](float x) { v = x; };
  }
};

}  // namespace tweentest
